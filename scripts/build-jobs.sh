# Sourced by the scripts that build: how many compile jobs to run, the
# machine's cores but at most 8, so that a build on a large shared machine
# leaves room for everything else on it.
build_jobs=$(nproc)
[ "$build_jobs" -le 8 ] || build_jobs=8
