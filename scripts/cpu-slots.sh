# Sourced by the scripts that run ctest on the sanitizer build. The whole-program tests run the game paced at 60
# frames a second, as a display paces it: such a run mostly waits for its frames and keeps a fifth to a half of a
# core busy. So ctest gets two slots of the resource "cpus" for each core (a resource file in the build folder); a
# test of such a program takes one slot and every other test two (tests/CMakeLists.txt). The cores stay busy while
# the game runs wait, no more tests that keep a core busy run at once than there are cores, and the game runs,
# whose verdicts follow the game's clock, never crowd the cores far past what they can pace.
# cpu_slots <build folder>: writes the resource file and sets ctest_slots to ctest's options.
cpu_slots() {
  local slots=$((2 * $(nproc)))
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": [{"id": "0", "slots": %d}]}]}\n' "$slots" \
    > "$1/cpu-slots.json"
  ctest_slots=(-j "$slots" --resource-spec-file "$(cd "$1" && pwd)/cpu-slots.json")
}
