# Times the stages of a long script and says how long each took, as it ends and again in a
# table at the end, so that a stage that grows is seen at once. Sourced by scripts/test and
# .ci/run.
#   stage NAME COMMAND...   runs COMMAND; a failure ends the script, after the table
#   stage_table             prints the table of the stages run so far

stage_names=()
stage_seconds=()

stage_table() {
  local i total=0
  echo
  echo "== stages"
  for i in "${!stage_names[@]}"; do
    printf '  %-24s %4d min %02d s\n' "${stage_names[$i]}" \
      $((stage_seconds[$i] / 60)) $((stage_seconds[$i] % 60))
    total=$((total + stage_seconds[$i]))
  done
  printf '  %-24s %4d min %02d s\n' "all" $((total / 60)) $((total % 60))
}

stage() {
  local name="$1" started=$SECONDS status=0
  shift
  echo
  echo "== $name"
  "$@" || status=$?
  stage_names+=("$name")
  stage_seconds+=($((SECONDS - started)))
  echo "== $name: $((SECONDS - started)) s"
  if [ "$status" -ne 0 ]; then
    stage_table
    echo "== $name failed (status $status)" >&2
    exit "$status"
  fi
}
