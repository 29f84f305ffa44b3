#pragma once
// Facing directions of the pre-rendered character pictures: a unit facing vector quantized to 8, 16 or 32
// directions, the three-digit angle names the picture files carry (degrees from +y toward +x: "000" is +y, "090"
// is +x), and the muzzle offsets by direction (where a character's shots start). Each resolution has its own
// index order, the order of its name table; at 32 the index k is the angle k x 11.25 degrees. Pure functions of
// constant tables: any thread.

namespace KrellixAI {

int GetDirection8(const float v[2]);
int GetDirection16(const float v[2]);
int GetDirection32(const float v[2]);
// The name of a direction index ("000" ... "348"); "000" for an index outside the table.
const char* GetDirectionName8(int index);
const char* GetDirectionName16(int index);
const char* GetDirectionName32(int index);
// The (x, y) muzzle offset of a 32- or 16-direction index; the index is taken modulo the table size.
const float* GetMuzzleOffset32(int index);
const float* GetMuzzleOffset16(int index);

} // namespace KrellixAI
