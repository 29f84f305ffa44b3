# Sourced by the scripts that run ctest on the sanitizer build. The whole-program tests run the game paced at 60
# frames a second, as a display paces it: such a run mostly waits for its frames and keeps about a third of a core
# busy. So ctest gets three slots of the resource "cpus" for each core (a resource file in the build folder); a test
# of such a program takes one slot and every other test three (tests/CMakeLists.txt). The cores stay busy while
# the game runs wait, and no more tests that keep a core busy run at once than there are cores.
# cpu_slots <build folder>: writes the resource file and sets ctest_slots to ctest's options.
cpu_slots() {
  local slots=$((3 * $(nproc)))
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": [{"id": "0", "slots": %d}]}]}\n' "$slots" \
    > "$1/cpu-slots.json"
  ctest_slots=(-j "$slots" --resource-spec-file "$(cd "$1" && pwd)/cpu-slots.json")
}
