# Sourced by play.sh and test.sh: how both configure build/, the same way,
# so that test.sh after play.sh builds only what play.sh left out (the
# tests) and play.sh after test.sh rebuilds nothing. Warnings are errors:
# the tree builds without one on Debian 12.
build_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGALLERY_WERROR=ON -DGALLERY_EMULATOR=ON)
