#!/bin/sh
# Writes the bash completion of PROGRAM from its own --help, so that every
# option it has, whoever added it, is completed without a list kept by hand:
#
#   make_completion.sh PROGRAM NAME OUTPUT
#
# An option is a help line that starts with a few spaces and a dash (or, for
# a program without an option list, a --word of its usage line); a word after
# its names that is in capitals or lists choices (a|b) is its value: choices
# complete as such, FILE... and PATH as file names.
set -eu
program=$1
name=$2
output=$3

"$program" --help </dev/null | awk -v name="$name" '
  function add(list, word) { return list == "" ? word : list " " word }
  # boardprobe lists its two in its usage line alone.
  /^usage: / {
    for (i = 2; i <= NF; i++) { word = $i; gsub(/[][|]/, "", word); if (word ~ /^--[a-z]/) usage = add(usage, word) }
  }
  # An option line: its names start within the first columns; a wrapped
  # description is indented further.
  /^ +-/ {
    match($0, /^ +/)
    if (RLENGTH > 4) next
    line = $0
    sub(/^ +/, "", line)
    # The names, "--fit-aim, --no-fit-aim", then a value name, then text.
    n = split(line, words, /[ ]+/)
    value = ""
    for (i = 1; i <= n; i++) {
      word = words[i]
      sub(/,$/, "", word)
      if (word ~ /^--?[A-Za-z0-9]/) { names[++count] = word; last = word; continue }
      if (word ~ /^[A-Z][A-Z0-9_.,\[\]@:|-]*$/ || word ~ /^[a-z0-9-]+(\|[a-z0-9-]+)+$/) value = word
      break
    }
    if (value != "") {
      for (j = first + 1; j <= count; j++) takes[names[j]] = value
    }
    first = count
  }
  END {
    printf "# bash completion of %s, made from its --help by the build.\n", name
    fn = "_" name "_completion"
    gsub(/-/, "_", fn)
    printf "%s() {\n", fn
    print "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} i"
    if (name == "boardsim") {
      # After "--" the command and its own arguments.
      print "    for ((i = 1; i < COMP_CWORD; i++)); do"
      print "        if [ \"${COMP_WORDS[i]}\" = -- ]; then"
      print "            if declare -F _command_offset >/dev/null; then _command_offset $((i + 1)); else COMPREPLY=($(compgen -c -- \"$cur\")); fi"
      print "            return"
      print "        fi"
      print "    done"
    }
    print "    case $prev in"
    for (option in takes) {
      value = takes[option]
      if (value ~ /^[a-z0-9-]+(\|[a-z0-9-]+)+$/) {
        choices = value; gsub(/\|/, " ", choices)
        printf "        %s) COMPREPLY=($(compgen -W \"%s\" -- \"$cur\")); return ;;\n", option, choices
      } else if (value ~ /^(FILE|PATH)/) {
        printf "        %s) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n", option
      } else {
        printf "        %s) COMPREPLY=(); return ;;\n", option
      }
    }
    print "    esac"
    all = count == 0 ? usage : ""
    for (j = 1; j <= count; j++) if (!(names[j] in seen)) { seen[names[j]] = 1; all = add(all, names[j]) }
    if (name == "boardsim") all = add(all, "--")
    printf "    COMPREPLY=($(compgen -W \"%s\" -- \"$cur\"))\n", all
    print "}"
    printf "complete -F %s %s\n", fn, name
  }
' >"$output.new"
mv "$output.new" "$output"
