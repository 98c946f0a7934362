#!/usr/bin/env bash
# Runs crystal-solve as a script would: arguments and standard input in,
# exact standard output, the gist of standard error and the exit status
# checked; --draw pictures against checked-in text; and its answers against
# crystal-ring's own on the same rings.
# Usage: solve_end_to_end.sh CRYSTAL_SOLVE CRYSTAL_RING EXPECTED_DIR [RUNNER...]
set -u
solve=$1
ring=$2
expected_dir=$3
shift 3
runner=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

source "$(dirname "$0")/support/end_to_end_helpers.sh"

# check NAME STATUS OUTPUT ERROR INPUT -- ARGUMENT...
# OUTPUT and INPUT are printf formats ('-' for INPUT: no input at all, which
# must not be read). ERROR is text that standard error must hold, '' for none.
check() {
  local name=$1 expected_status=$2 expected_output=$3 expected_error=$4 input=$5
  shift 6
  if [ "$input" = - ] && [[ $name == "standard input a directory" ]]; then
    "${runner[@]}" "$solve" "$@" <"$work" >"$work/output" 2>"$work/errors"
  elif [ "$input" = - ]; then
    "${runner[@]}" "$solve" "$@" </dev/null >"$work/output" 2>"$work/errors"
  else
    printf -- "$input" | "${runner[@]}" "$solve" "$@" >"$work/output" 2>"$work/errors"
  fi
  local status=$?
  local output errors expected
  read_into "$work/output" output
  read_into "$work/errors" errors
  expected=$(printf -- "$expected_output"; printf x)
  expected=${expected%x}
  if [ "$status" != "$expected_status" ]; then
    fail "$name: exit status $status, expected $expected_status (errors: $errors)"
  elif [ "$output" != "$expected" ]; then
    fail "$name: output '$output', expected '$expected'"
  elif [ -z "$expected_error" ] && [ -n "$errors" ]; then
    fail "$name: unexpected errors '$errors'"
  elif [ -n "$expected_error" ] && [[ $errors != *"$expected_error"* ]]; then
    fail "$name: errors '$errors' do not say '$expected_error'"
  elif [ -n "$expected_error" ] && [[ $errors != *"crystal-solve --help"* ]]; then
    fail "$name: errors '$errors' do not point to --help"
  else
    passed=$((passed + 1))
  fi
}

if [ ${#runner[@]} -gt 0 ]; then
  "${runner[@]}" "$solve" --version >/dev/null 2>&1 || true
fi

ones49=$(for _ in $(seq 49); do printf '1 '; done)
walk49=$(printf '1'; for p in $(seq 49 -1 2); do printf ' %d' "$p"; done)

# Values as arguments
check "a walk" 0 '1 2 4 3 5\n' '' - -- 1 2 3 4 5
check "no walk" 1 'none\n' '' - -- 2 2 2 2
check "one value" 1 'none\n' '' - -- 7
check "negative values are values" 0 '1 2 3\n' '' - -- -1 -1 -1
check "after --, words like options" 0 '1 2\n' '' - -- -- -1 1
check "explicit plus sign" 0 '1 3 2\n' '' - -- +1 +1 1
check "49 values" 0 "$walk49\n" '' - -- $ones49
check "standard input not read" 0 '1 2\n' '' '3 0 0 0\n' -- 3 3

# Turns in words, every walk, why there is none
check "steps" 0 '1 4 5 3 2\n1. position 1 shows 2: jump 2 backward to position 4\n2. position 4 shows 4: jump 4 backward to position 5\n3. position 5 shows 2: jump 2 backward to position 3\n4. position 3 shows 1: jump 1 backward to position 2\n5. position 2 shows 3: every crystal has been entered\n' '' - -- --steps 2 3 1 4 2
check "steps of a negative value" 0 '1 2\n1. position 1 shows -1: jump 1 forward to position 2\n2. position 2 shows 5: every crystal has been entered\n' '' - -- --steps -1 5
check "steps for each ring on standard input" 1 '1 2\n1. position 1 shows 1: jump 1 backward to position 2\n2. position 2 shows 1: every crystal has been entered\nnone\n' '' '2 1 1\n2 0 0\n' -- --steps
check "every walk" 0 '1 4 3 2\n1 2 3 4\n2 1 4 3\n2 3 4 1\n3 2 1 4\n3 4 1 2\n4 3 2 1\n4 1 2 3\n' '' - -- --all 1 1 1 1
check "every walk: none" 1 'none\n' '' - -- --all 2 2 2 2
check "every walk: one each" 0 '1 2\n2 1\n' '' - -- --all 3 3
check "why: apart" 1 'none\nwhy: no step joins crystals 2 and 4 to the other crystals\n' '' - -- --why 2 2 2 2
check "why: one crystal" 1 'none\nwhy: a single crystal makes no walk: there is no step to take\n' '' - -- --why 7
check "why: no crystal joined to another" 1 'none\nwhy: no step joins any crystal to another: crystals 1, 2, 3, 4 and 5 each step only onto themselves\n' '' - -- --why 5 5 5 5 5
check "why: zeros" 1 'none\nwhy: no step joins any crystal to another: crystals 1, 2 and 3 each step only onto themselves\n' '' - -- --why 0 0 0
check "why: after a walk, nothing" 0 '1 3 2\n' '' - -- --why 1 1 1
check "--all with --steps" 2 '' 'goes with none of --steps, --draw and --svg' - -- --all --steps 1 1
svg=$("${runner[@]}" "$solve" --svg 2 3 1 4 2 | tr -d '\r')
if [[ $svg != $'1 4 5 3 2\n<svg '* ]] || [ "$(grep -o 'data-position=' <<<"$svg" | wc -l)" -ne 5 ] ||
  [ "$(grep -o 'class="jump"' <<<"$svg" | wc -l)" -ne 4 ]; then
  fail "--svg: '$svg'"
else
  passed=$((passed + 1))
fi

# Every walk streams: the first five of a ring with very many walks come at
# once, and the program ends when head has them.
if [ ${#runner[@]} -eq 0 ]; then
  started=$SECONDS
  many_walks=$(for _ in $(seq 15); do printf '5 1 '; done)  # 1,920 walks
  first=$(timeout 20 "$solve" --all $many_walks | head -n 5 | wc -l)
  if [ "$first" -ne 5 ] || [ $((SECONDS - started)) -ge 20 ]; then
    fail "--all | head -n 5: $first lines, $((SECONDS - started)) s"
  else
    passed=$((passed + 1))
  fi
fi

# A count typed in front of values given as arguments: the answer stays
# "none", and standard error says how the ring was read.
"${runner[@]}" "$solve" 5 1 2 3 4 5 >"$work/output" 2>"$work/errors"
status=$?
read_into "$work/output" output
read_into "$work/errors" errors
if [ $status -ne 1 ] || [ "$output" != $'none\n' ] ||
  [[ $errors != *"read as a ring of 6 values, the first of them 5"*"no count in front"*"crystal-solve 1 2 3 4 5"* ]]; then
  fail "a count in front: status $status, output '$output', errors '$errors'"
else
  passed=$((passed + 1))
fi
check "no hint when the first value is no count" 1 'none\n' '' - -- 2 2 2 2
# The hint also comes when the ring read has a walk.
"${runner[@]}" "$solve" 5 2 3 1 4 2 >"$work/output" 2>"$work/errors"
status=$?
read_into "$work/output" output
read_into "$work/errors" errors
if [ $status -ne 0 ] || [ "$output" != $'1 2 6 4 5 3\n' ] ||
  [[ $errors != *"read as a ring of 6 values, the first of them 5"*"crystal-solve 2 3 1 4 2"* ]]; then
  fail "a count in front, with a walk: status $status, output '$output', errors '$errors'"
else
  passed=$((passed + 1))
fi

# Rings from files
printf '3 1 1 1\n# none:\n2 0 0\n' >"$work/rings.txt"
printf '\xef\xbb\xbf5 2,3,1,4,2\n' >"$work/more.txt"
printf '3 1 1 1\n3 1 x 1\n' >"$work/bad.txt"
check "rings from a file" 1 '1 3 2\nnone\n' '' - -- --file "$work/rings.txt"
check "files in order, standard input among them" 1 '1 4 5 3 2\n1 2\n1 3 2\nnone\n' '' '2 1 1\n' -- -f "$work/more.txt" -f - --file="$work/rings.txt"
check "a bad ring names its file and line" 2 '1 3 2\n' 'bad.txt, line 2, ring 2: expected the number on crystal 2 of 3' - -- -f "$work/bad.txt"
check "a file that cannot be opened" 2 '' 'cannot open "'"$work"'/absent.txt"' - -- -f "$work/absent.txt"
check "a file named as a value" 2 '' "is a file: to read rings from it, use 'crystal-solve --file" - -- "$work/rings.txt"
check "--file without a name" 2 '' '--file needs a word after it' - -- --file
check "files and values" 2 '' 'not both' - -- -f "$work/rings.txt" 1 1

# Answers as JSON, one object to a line
check "json with a walk" 0 '{"values":[2,3,1,4,2],"walk":[1,4,5,3,2],"line":"1 4 5 3 2"}\n' '' - -- --json 2 3 1 4 2
check "json without one, and why" 1 '{"values":[2,2,2,2],"walk":null,"line":"none","why":"no step joins crystals 2 and 4 to the other crystals"}\n' '' - -- --json --why 2 2 2 2
check "json per ring, with steps and the count" 0 '{"values":[1,1],"walk":[1,2],"line":"1 2","steps":["position 1 shows 1: jump 1 backward to position 2","position 2 shows 1: every crystal has been entered"],"walks":2,"walks_capped":false}\n{"values":[1,1,1],"walk":[1,3,2],"line":"1 3 2","steps":["position 1 shows 1: jump 1 backward to position 3","position 3 shows 1: jump 1 backward to position 2","position 2 shows 1: every crystal has been entered"],"walks":6,"walks_capped":false}\n' '' '2 1 1\n3 1 1 1\n' -- --json --steps --count
check "json goes without --draw" 2 '' '--json goes with neither' - -- --json --draw 1 1

# Shell completion: the options, and file names after --file.
if [ ${#runner[@]} -eq 0 ]; then
  completion=$(
    complete() { :; }
    compopt() { :; }
    source "$(dirname "$0")/../packaging/completion/crystal-solve.bash"
    COMP_WORDS=(crystal-solve --js); COMP_CWORD=1; _crystal_solve; printf '%s;' "${COMPREPLY[@]}"
    COMP_WORDS=(crystal-solve --file "$work/rin"); COMP_CWORD=2; _crystal_solve; printf '%s;' "${COMPREPLY[@]}"
  )
  if [ "$completion" = "--json;$work/rings.txt;" ]; then
    passed=$((passed + 1))
  else
    fail "bash completion: '$completion'"
  fi
fi

# Counting walks, checking a walk of one's own, new rings
check "the number of walks" 0 '4\n' '' - -- --count 2 3 1 4 2
check "none to count" 1 '0\n' '' - -- --count 2 2 2 2
check "a count past its cap" 0 'at least 3\n' '' - -- --count=3 1 1 1 1 1
check "a complete walk" 0 '1 4 5 3 2: a complete walk\n' '' - -- --check 1,4,5,3,2 2 3 1 4 2
check "a walk that can be completed" 0 '1 4: can be completed; the first walk that does: 1 4 5 3 2\n' '' - -- --check '1 4' 2 3 1 4 2
check "a step the rule does not allow" 1 'turn 2: position 4 shows 4: it jumps to 5 or 3, not 2\n' '' - -- --check 1,4,2 2 3 1 4 2
check "a crystal entered twice" 1 'turn 3: position 1 was entered already, on turn 1\n' '' - -- --check 1,2,1 1 1 1
check "a position off the ring" 1 'turn 2: 9 is no position: the ring has positions 1 to 5\n' '' - -- --check 1,9 2 3 1 4 2
check "a walk that cannot be completed" 1 '2 5: cannot be completed; back to turn 1 (position 2) it can, first by 2 4 3 1 5\n' '' - -- --check 2,5 1 2 3 4 5
check "a start that begins no walk" 1 '1: cannot be completed, and no walk starts on position 1\n' '' - -- --check 1 0 1 1
check "a seed's ring, the same on every platform" 0 '8 -1 -4 6 -3 6 -7 -3 8\n' '' - -- --generate 8 --seed 7 --unique
check "rings in a row from one seed" 0 '6 -3 1 -3 3 3 2\n6 -2 4 0 3 -3 3\n' '' - -- --generate 6 --seed 1 --unique --rings 2
check "generated rings answered" 0 '4 7 2 6 5 3 1 8\n' '' '8 -1 -4 6 -3 6 -7 -3 8\n' --
"${runner[@]}" "$solve" --generate 5 --unique --seed 3 >"$work/output" 2>"$work/errors"
status=$?
read_into "$work/errors" errors
if [ $status -ne 1 ] || [[ $errors != *"no ring of 3 or 5 crystals has exactly one walk"* ]]; then
  fail "no ring of 5 with one walk: status $status, errors '$errors'"
else
  passed=$((passed + 1))
fi
check "--check needs the ring" 2 '' '--check takes the ring' - -- --check 1,2
check "a bad position" 2 '' '--check: position 2 of the walk, "x"' - -- --check 1,x 1 1 1

# Rings on standard input
check "rings in order" 1 '1 3 2\nnone\n1 2 4 3 5\n' '' '3 1 1 1\n2 0 0\n5\n1 2\n3 4\n5' --
check "every ring with a walk" 0 '1 2\n1 3 2\n' '' '2 1 1\n3 1 1 1' --
check "a ring over several lines" 0 '1 3 2\n' '' '3\n1\n1 1\n' --
check "comment and blank lines" 0 '1 2\n1 3 2\n' '' '# rings\n\n2 1 1\n  # more\n3 1 1 1\n' --
check "windows line ends" 0 '1 2\n1 3 2\n' '' '2 1 1\r\n3 1 1 1\r\n' --
check "tabs and blank lines" 0 '1 2\n' '' '\n\t2\t1\n\n1\n' --
check "no rings at all" 0 '' '' '' --
check "a single crystal" 1 'none\n' '' '1 5\n' --

# Bad usage: status 2, a message naming the argument, nothing answered
check "unknown option" 2 '' 'unknown option "-x"' - -- -x 1 1
check "unknown long option" 2 '' 'unknown option "--drew"' - -- --drew 1 1
check "a dash alone" 2 '' 'unknown option "-"' - -- - 1
check "a fraction" 2 '' 'value 2, "2.5", is not a whole number' - -- 1 2.5
check "trailing letters" 2 '' '"2x"' - -- 2x 1
check "hexadecimal" 2 '' '"0x3"' - -- 1 0x3
check "out of range" 2 '' '"2147483648"' - -- 1 2147483648
check "too many values" 2 '' 'value 50, "1", is one more than a ring holds' - -- $ones49 1
check "a value after --" 2 '' '"-x", is not a whole number' - -- -- -x

# Bad input: earlier rings answered, then status 2 and where it stood
check "word in a ring" 2 '1 3 2\n' 'line 2, ring 2: expected the number on crystal 2 of 3' '3 1 1 1\n3 1 one 1\n' --
check "count 0" 2 '' 'line 1, ring 1: the number of crystals is 0' '0\n' --
check "count 50" 2 '' 'line 1, ring 1: the number of crystals is 50' '50 1\n' --
check "count not a number" 2 '1 2\n' 'line 2, ring 2: expected the number of crystals' '2 1 1\nx\n' --
check "input ends inside a ring" 2 'none\n' 'line 2, ring 2: expected the number on crystal 3 of 3, but the input ended' '2 0 0\n3 1 1' --
check "number with a fraction" 2 '' 'found "3.7"' '3 1 2 3.7\n' --
# A line that is not count-then-values is an error, never a misread answer.
check "values without a count" 2 '' 'line 1, ring 1: "4 2" is left after the 2 values' '2 3 1 4 2\n' --
check "two rings on a line" 2 '1 2\n' 'line 2, ring 2: "1 1" is left after the 1 value' '2 1 1\n1 5 1 1\n' --
check "left after a ring over lines" 2 '' 'line 3, ring 1: "9" is left' '3\n1 1\n1 9\n' --
check "a note after a ring" 0 '1 2\n1 3 2\n' '' '2 1 1 # two\n3 1 1 1 #\n' --
check "a word glued to a note" 2 '' '"1#x"' '3 1 1 1#x\n' --

# Commas wherever spaces go, and numbers as phone keyboards type them
check "commas in one argument" 0 '1 4 5 3 2\n' '' - -- 2,3,1,4,2
check "commas and spaces mixed" 0 '1 4 5 3 2\n' '' - -- '2, 3' 1, 4 ,2
check "commas on standard input" 0 '1 4 5 3 2\n1 3 2\n' '' '5, 2, 3, 1, 4, 2\n3,1,1,1\n' --
check "an ideographic comma and space" 0 '1 4 5 3 2\n' '' '5\u3000２、3、1、4、2\n' --
check "a byte-order mark" 0 '1 3 2\n' '' '\xef\xbb\xbf3 1 1 1\n' --
check "full-width and Arabic-Indic digits, a minus sign" 0 '2 3 1 4\n' '' - -- 1 ３ −２ ٣
check "a bad word shown as typed" 2 '' 'value 2, "２x", is not' - -- 1 ２x
# A byte that is no UTF-8 cannot be passed to a Windows program at all.
if [ ${#runner[@]} -eq 0 ]; then
  check "a stray byte" 2 '' '"\x{ff}"' - -- $'\xff'
fi
check "a control character shown as a code" 2 '' '"1\u{7}"' - -- 1 $'1\a'

# Reading that fails is an error, not the end of the input (POSIX systems:
# wine has its own idea of a directory as input).
if [ ${#runner[@]} -eq 0 ]; then
check "standard input a directory" 2 '' 'line 1: standard input could not be read (Is a directory)' - --
check_closed_input() {
  "${runner[@]}" "$solve" <&- >"$work/output" 2>"$work/errors"
  local status=$?
  read_into "$work/errors" errors
  if [ $status -ne 2 ] || [[ $errors != *"standard input could not be read"* ]]; then
    fail "closed standard input: status $status, errors '$errors'"
  else
    passed=$((passed + 1))
  fi
}
check_closed_input

# An I/O error part way through: the rings of the first read (64 KiB, 8192
# rings of 8 bytes) are answered, then the error is said, with its line.
if command -v strace >/dev/null; then
  for _ in $(seq 10000); do printf '3 1 1 1\n'; done >"$work/many_rings"
  # Count the reads made before the second read of standard input. (The leak
  # check of a sanitizer build cannot run under strace.)
  export ASAN_OPTIONS=detect_leaks=0
  strace -qq -e trace=read -o "$work/reads" "$solve" <"$work/many_rings" >/dev/null 2>&1
  failing_read=$(grep -n '^read(0,' "$work/reads" 2>/dev/null | sed -n '2s/:.*//p')
  # Where tracing is not allowed there is no count, and nothing to inject.
  if [ -n "$failing_read" ]; then
    strace -qq -e trace=read -e inject=read:error=EIO:when="$failing_read" -o /dev/null \
      "$solve" <"$work/many_rings" >"$work/output" 2>"$work/errors"
    status=$?
  else
    status=skipped
  fi
  unset ASAN_OPTIONS
  read_into "$work/errors" errors
  answers=$(grep -c '^1 3 2$' "$work/output")
  if [ "$status" = skipped ]; then
    echo "skipped: an I/O error part way (strace cannot trace here)"
  elif [ $status -ne 2 ] || [ "$answers" -ne 8192 ] ||
    [[ $errors != *"line 8193: standard input could not be read (Input/output error)"* ]]; then
    fail "I/O error part way: status $status, $answers answers, errors '$errors'"
  else
    passed=$((passed + 1))
  fi
fi

# A word of 200 MB under a 100 MB memory limit: read in fixed memory, so the
# ring before it is answered and the word named, not dropped in silence.
if (ulimit -v 100000 && "$solve" --version) >/dev/null 2>&1; then
  { printf '2 1 1\n'; head -c 200000000 /dev/zero | tr '\0' 7; printf ' 1\n'; } |
    (ulimit -v 100000 && "$solve") >"$work/output" 2>"$work/errors"
  status=$?
  read_into "$work/output" output
  read_into "$work/errors" errors
  if [ $status -ne 2 ] || [ "$output" != $'1 2\n' ] ||
    [[ $errors != *'line 2, ring 2: expected the number of crystals'*'found "777777777777777777777777..."'* ]]; then
    fail "a 200 MB word: status $status, output '$output', errors '$errors'"
  else
    passed=$((passed + 1))
  fi
fi

# A script that writes one ring and waits gets its answer at once, although
# answers are otherwise written in blocks.
coproc solver { "$solve" 2>/dev/null; }
printf '2 1 1\n' >&"${solver[1]}"
if read -r -t 10 answer <&"${solver[0]}" && [ "$answer" = "1 2" ]; then
  printf '3 0 0 0\n' >&"${solver[1]}"
  if read -r -t 10 answer <&"${solver[0]}" && [ "$answer" = none ]; then
    passed=$((passed + 1))
  else
    fail "the second answer did not come while the script waited: '$answer'"
  fi
else
  fail "the first answer did not come while the script waited: '${answer:-}'"
fi
exec {solver[1]}>&-
wait "$solver_PID"
fi

# Help and version
check "version" 0 "crystal-solve $(sed -n 's/^project(crystal_ring VERSION \([0-9.]*\).*/\1/p' "$expected_dir/../../CMakeLists.txt")\n" '' - -- --version
"${runner[@]}" "$solve" --help >"$work/help" 2>&1
status=$?
read_into "$work/help" help
if [ $status -ne 0 ] || [[ $help != *"Usage: crystal-solve"* ]] || [[ $help != *"--draw"* ]] ||
  [[ $help != *"Exit status"* ]]; then
  fail "--help: status $status, text '$help'"
else
  passed=$((passed + 1))
fi
"${runner[@]}" "$solve" -h 1 2 >"$work/short_help" 2>&1
read_into "$work/short_help" short_help
if [ "$short_help" != "$help" ]; then
  fail "-h differs from --help"
else
  passed=$((passed + 1))
fi

# Pictures
draw() {
  local name=$1
  shift
  "${runner[@]}" "$solve" --draw "$@" >"$work/picture" 2>&1
  local picture expected
  read_into "$work/picture" picture
  read_into "$expected_dir/$name.txt" expected
  if [ "$picture" != "$expected" ]; then
    fail "picture $name:"$'\n'"$picture"$'\n'"expected:"$'\n'"$expected"
  else
    passed=$((passed + 1))
  fi
}
draw draw_three 1 1 0
draw draw_five 1 2 3 4 5
draw draw_twelve 2 3 1 4 2 1 1 1 1 1 1 1
draw draw_forty_nine $ones49
check "no picture without a walk" 1 'none\n' '' - -- --draw 2 2 2 2

# Every picture fits in 80 columns and shows every crystal once.
for count in $(seq 1 49); do
  values=$(for _ in $(seq "$count"); do printf -- '-1 '; done)
  printf '%s\n' "$count $values" >>"$work/all_counts"
done
"${runner[@]}" "$solve" --draw <"$work/all_counts" >"$work/all_pictures" 2>&1
widest=$(tr -d '\r' <"$work/all_pictures" | grep -v '^[0-9 ]*$' | awk '{ if (length($0) > w) w = length($0) } END { print w }')
labels=$(tr -d '\r' <"$work/all_pictures" | grep -o '[0-9]*(-1)#[0-9]*' | wc -l)
if [ "$widest" -gt 80 ] || [ "$labels" -ne $((49 * 50 / 2 - 1)) ]; then
  fail "pictures for 1..49 crystals: widest line $widest, $labels crystals shown"
else
  passed=$((passed + 1))
fi

# The man page's examples are what the program prints.
man_page="$expected_dir/../../man/crystal-solve.1.in"
sed -n '/^\.SH EXAMPLES/,/^\.fi/p' "$man_page" | sed '1,2d;$d' |
  sed 's/\\-/-/g; s/\\e/\\/g' >"$work/man_examples"
example_command=""
example_output=""
check_example() {
  [ -z "$example_command" ] && return
  local printed
  printed=$(PATH="$(cd "$(dirname "$solve")" && pwd):$PATH" sh -c "cd '$work' && $example_command" 2>&1 | tr -d '\r')
  if [ "$printed" != "$example_output" ]; then
    fail "man page example '$example_command':"$'\n'"$printed"$'\n'"the page says:"$'\n'"$example_output"
  else
    passed=$((passed + 1))
  fi
}
if [ ${#runner[@]} -eq 0 ]; then
  while IFS= read -r line; do
    if [[ $line == '$ '* ]]; then
      check_example
      example_command=${line#\$ }
      example_output=""
    else
      example_output+=${example_output:+$'\n'}$line
    fi
  done <"$work/man_examples"
  check_example
fi

# The same answers as crystal-ring on the same rings.
# ring_answer COUNT VALUES: crystal-ring's walk as crystal-solve writes it,
# "none" for its no-answer message, or "no answer" when it printed neither.
ring_answer() {
  printf '%d %s\n' "$1" "$2" | "${runner[@]}" "$ring" >"$work/ring_output" 2>"$work/ring_errors"
  local output
  output=$(tr -d '\r' <"$work/ring_output")
  if [[ $output == *$'Sequence:\n'* ]]; then
    sed -n '/^Sequence:/{n;p}' <<<"$output" | sed 's/ *$//'
  elif [[ $output == *"there is no answers"* ]]; then
    echo none
  else
    echo "no answer"
  fi
}
agree=0
for seed in $(seq 1 40); do
  count=$((seed % 12 + 2))
  values=$(for position in $(seq "$count"); do printf '%d ' $(((seed * 7 + position * position * 3) % (2 * count + 1) - count)); done)
  from_solve=$("${runner[@]}" "$solve" -- $values 2>/dev/null | tr -d '\r')
  from_ring=$(ring_answer "$count" "$values")
  if [ "$from_ring" = "no answer" ] && [ ${#runner[@]} -gt 0 ]; then
    # The emulator now and then fails to start a program: try once more,
    # and say so.
    echo "note: crystal-ring gave no answer under ${runner[*]} (errors: $(cat "$work/ring_errors")); trying again"
    from_ring=$(ring_answer "$count" "$values")
  fi
  if [ "$from_solve" != "$from_ring" ]; then
    fail "ring $count $values: crystal-solve '$from_solve', crystal-ring '$from_ring' (its output: $(cat "$work/ring_output"); errors: $(cat "$work/ring_errors"))"
  else
    agree=$((agree + 1))
  fi
done
[ "$agree" -eq 40 ] && passed=$((passed + 1))

echo "crystal-solve end to end: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
