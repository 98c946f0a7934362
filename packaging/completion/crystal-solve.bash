# bash completion for crystal-solve: its options, and file names after
# --file and -f.
_crystal_solve() {
  local current=${COMP_WORDS[COMP_CWORD]}
  local previous=${COMP_WORDS[COMP_CWORD-1]}
  case $previous in
    -f | --file)
      mapfile -t COMPREPLY < <(compgen -f -- "$current")
      return
      ;;
    --check | --generate | --seed | --rings)
      return
      ;;
  esac
  if [[ $current == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "--file --steps --all --count --count= --why --draw
      --svg --json --check --generate --seed --unique --rings --help --version" -- "$current")
    [[ ${COMPREPLY[0]-} == *= ]] && compopt -o nospace
  fi
}
complete -F _crystal_solve crystal-solve
