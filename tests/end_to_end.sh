#!/usr/bin/env bash
# Runs the built program through pipes, as a user's shell would, and checks
# what it writes up to the pause step's prompt, its errors and exit status.
# Usage: end_to_end.sh PROGRAM [RUNNER...]   (RUNNER, e.g. wine, runs PROGRAM)
set -u
program=$1
shift
runner=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count_prompt='Please input numbers of crystals:\n'
values_prompt='Please input each number(separated by space):\n'
no_answer='Fucking Korva, there is no answers! Or you may give the wrong numbers!\n'
pause_start='Press any key'
passed=0
failed=0

source "$(dirname "$0")/support/end_to_end_helpers.sh"

# check NAME INPUT EXPECTED_OUTPUT EXPECTED_STATUS [EXPECTED_ERROR] [REDIRECT]
# INPUT and EXPECTED_OUTPUT are printf formats; the output is compared up to
# the pause prompt, which must follow it.
check() {
  local name=$1 input=$2 expected_output=$3 expected_status=$4 expected_error=${5:-} redirect=${6:-}
  printf -- "$input" >"$work/input"
  case $redirect in
    closed) "${runner[@]}" "$program" <"$work/input" >&- 2>"$work/errors" ;;
    directory) "${runner[@]}" "$program" <"$work" >"$work/output" 2>"$work/errors" ;;
    closed_input) "${runner[@]}" "$program" <&- >"$work/output" 2>"$work/errors" ;;
    full) "${runner[@]}" "$program" <"$work/input" >/dev/full 2>"$work/errors" ;;
    *) "${runner[@]}" "$program" <"$work/input" >"$work/output" 2>"$work/errors" ;;
  esac
  local status=$?
  local errors
  read_into "$work/errors" errors
  if [ "$status" != "$expected_status" ]; then
    fail "$name: exit status $status, expected $expected_status (errors: $errors)"
    return
  fi
  if [ -n "$expected_error" ] && [[ $errors != *"$expected_error"* ]]; then
    fail "$name: errors '$errors' do not say '$expected_error'"
    return
  fi
  if [ -z "$expected_error" ] && [ -n "$errors" ]; then
    fail "$name: unexpected errors '$errors'"
    return
  fi
  if [ -z "$redirect" ] || [ "$redirect" = directory ] || [ "$redirect" = closed_input ]; then
    local output expected
    read_into "$work/output" output
    expected=$(printf -- "$expected_output"; printf x)
    expected=${expected%x}
    if [[ $output != *"$pause_start"* ]]; then
      fail "$name: no pause prompt in '$output'"
      return
    fi
    if [ "${output%%"$pause_start"*}" != "$expected" ]; then
      fail "$name: output '${output%%"$pause_start"*}', expected '$expected'"
      return
    fi
  fi
  passed=$((passed + 1))
}

# A first run under an emulator may set it up (wine makes its prefix) and
# say so on standard error; let that happen before anything is checked.
if [ ${#runner[@]} -gt 0 ]; then
  "${runner[@]}" "$program" </dev/null >/dev/null 2>&1 || true
fi

both_prompts="$count_prompt$values_prompt"
ones32=$(printf '32'; for _ in $(seq 32); do printf ' 1'; done)
walk32=$(printf '1'; for p in $(seq 32 -1 2); do printf ' %d' "$p"; done)

# Dialogue
check "two crystals" '2\n1 1\n' "${both_prompts}Sequence:\n1 2 \n" 0
check "count and values on one line" '3 1 1 1' "${both_prompts}Sequence:\n1 3 2 \n" 0
check "values over several lines" '3\n1\n1\n1\n' "${both_prompts}Sequence:\n1 3 2 \n" 0
check "extra values stay unread" '3 1 1 1 5 5 5\n' "${both_prompts}Sequence:\n1 3 2 \n" 0
check "count 0" '0\n' "${both_prompts}${no_answer}" 0
check "lowest count" '-2147483648\n' "${both_prompts}${no_answer}" 0
check "one crystal" '1 4\n' "${both_prompts}${no_answer}" 0
check "no walk" '4 2 2 2 2\n' "${both_prompts}${no_answer}" 0
check "32 crystals" "$ones32\n" "${both_prompts}Sequence:\n$walk32 \n" 0

# Bad input: a message naming the fault, the pause step, status 1
check "empty input" '' "$count_prompt" 1 "expected the number of crystals, but the input ended."
check "word for a count" 'many\n' "$count_prompt" 1 'expected the number of crystals, found "many".'
check "too many crystals" '50 1 2 3\n' "$count_prompt" 1 "50 crystals are too many; a ring holds at most 49."
check "count out of range" '99999999999\n' "$count_prompt" 1 "out of range"
check "values run out" '3 1 1\n' "$both_prompts" 1 "expected the number on crystal 3 of 3, but the input ended."
check "word for a value" '3 1 one 1\n' "$both_prompts" 1 'expected the number on crystal 2 of 3, found "one".'
check "a fraction: the rest stays unread" '3\n1 2 3.7\n' "${both_prompts}Sequence:\n1 2 3 \n" 0
check "letters after digits" '3\n1 2x 3\n' "$both_prompts" 1 'expected the number on crystal 3 of 3, found "x".'
check "value out of range" '2 1 2147483648\n' "$both_prompts" 1 "the number on crystal 2 of 2, 2147483648, is out of range"

# Output that cannot be written is an error, never a silent success.
if [ ${#runner[@]} -eq 0 ]; then
  check "closed output" '2 1 1\n' '' 1 "cannot write to standard output" closed
  check "full disk" '2 1 1\n' '' 1 "cannot write to standard output" full
  # Input that cannot be read is said to be so, never taken for its end.
  check "standard input a directory" '' "$count_prompt" 1 \
    "expected the number of crystals, but standard input could not be read (Is a directory)." directory
  check "standard input closed" '' "$count_prompt" 1 \
    "expected the number of crystals, but standard input could not be read (Bad file descriptor)." closed_input
fi

echo "end to end: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
