# Shared by the end-to-end scripts: reading what a program wrote, and
# counting failures. Source it; it uses and sets `failed`.

# Reads file $1 whole into variable $2, trailing line breaks and all, without
# carriage returns (a Windows console writes \r\n).
read_into() {
  local text
  text=$(cat "$1"; printf x)
  text=${text%x}
  printf -v "$2" '%s' "${text//$'\r'/}"
}

fail() {
  echo "FAILED: $1"
  failed=$((failed + 1))
}
