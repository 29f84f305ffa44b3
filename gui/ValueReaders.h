#pragma once
// The value readers of the layout builders: the common values of controls and graphics and the typed readers
// of an item's own values, all honouring the override rule (see TreeBuilder.h). Where the builder has a screen
// and the reader evaluates expressions, the text runs in the screen's Lua state; a text that yields no number
// aborts the build (TreeBuilder::Abort) and leaves the target unchanged.

#include "engine/base/NarrowString.h"
#include "engine/graphics/surface/Color.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/system/XmlIt.h"
#include "gui/TreeBuilder.h"

namespace Mivo {

class Control;
class Graphic;

// The element to read the value name from: the item's child of that name, or the override element it names
// when the builder's override set has it. Invalid when the item has no such child.
Vorn::XmlIt ChooseValue(const Vorn::XmlIt& item, const char* name, const OverrideSet* overrides);

// Common values of a control; x and y are expressions when the builder has a screen.
void ReadControlCommon(Control* control, const Vorn::XmlIt& item, TreeBuilder& builder);
// Common values of a graphic: always plain values; the override rule does not apply.
void ReadGraphicCommon(Graphic* graphic, const Vorn::XmlIt& item);

// Each returns whether the element is present; the target changes only when a value was read.
// useScreen: evaluate as a Lua expression when the builder has a screen.
bool ReadInt(const Vorn::XmlIt& item, const char* name, TreeBuilder& builder, int* out, bool useScreen);
bool ReadNumber(const Vorn::XmlIt& item, const char* name, TreeBuilder& builder, float* out, bool useScreen);
bool ReadVector(const Vorn::XmlIt& item, const char* name, TreeBuilder& builder, Vector<float>* out,
                bool useScreen);
// Children "r", "g", "b", "a" as integers clamped to 0..255; a missing or unreadable component keeps its value.
bool ReadColor(const Vorn::XmlIt& item, const char* name, TreeBuilder& builder, Vorn::Color* out);
bool ReadBool(const Vorn::XmlIt& item, const char* name, TreeBuilder& builder, bool* out);
// The chosen element's text; false (out unchanged) when absent.
bool ReadString(const Vorn::XmlIt& item, const char* name, TreeBuilder& builder, Vorn::NarrowString* out);

// Evaluates "return (" text ")" in the builder's screen; false (and the build aborted) when it yields no number.
bool EvaluateNumber(TreeBuilder& builder, const Vorn::XmlIt& item, const char* name, const char* text,
                    double* out);

} // namespace Mivo
