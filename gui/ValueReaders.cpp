/*
 * Reads typed values out of layout items into the fields of controls and graphics. The typed
 * readers share one path: check that the item has the element, let ChooseValue swap in an
 * override, then convert the text plainly or through EvaluateNumber. Evaluation uses the screen's
 * Lua state and puts its stack back afterwards. A failed expression is recorded in the builder
 * rather than in the return value, so callers that need to know must ask IsAborted. Positions and
 * flags common to all items are read directly, without overrides.
 */
#include "gui/ValueReaders.h"

#include "gui/Control.h"
#include "gui/Graphic.h"
#include "gui/Screen.h"

#include <cstring>

namespace Mivo {

Vorn::XmlIt ChooseValue(const Vorn::XmlIt& item, const char* name, const OverrideSet* overrides) {
    Vorn::XmlIt value(item, name);
    // The item must have the element itself: an override replaces a value but cannot supply one
    // the item leaves out.
    if (!value.IsValid() || !overrides)
        return value;
    const char* overrideName = value.GetAttribute("override");
    if (!overrideName)
        return value;
    auto it = overrides->find(overrideName);
    return it == overrides->end() ? value : it->second;
}

bool EvaluateNumber(TreeBuilder& builder, const Vorn::XmlIt& item, const char* name, const char* text,
                    double* out) {
    Vorn::Lua* lua = builder.screen ? builder.screen->GetLua() : nullptr;
    lua_State* L = lua ? lua->GetState() : nullptr;
    // Without a Lua state this returns false but does not abort, and out is left alone.
    if (!L)
        return false;
    // The stack may already hold values of a script that started this build, so the result is
    // looked for just above this mark.
    int top = lua_gettop(L);
    // The parentheses hold the text to one expression and one result: "2+3*4" runs as "return
    // (2+3*4)" and gives 14. An empty text is a syntax error, yields no number and so aborts.
    Vorn::NarrowString chunk = "return (";
    chunk += text;
    chunk += ")";
    lua->RunString(chunk.c_str());
    // lua_isnumber also accepts a string that converts to a number, so an expression yielding "12"
    // in quotes reads as 12.
    bool ok = lua_gettop(L) > top && lua_isnumber(L, top + 1);
    if (ok)
        *out = lua_tonumber(L, top + 1);
    // Drops whatever the chunk left, on success and failure alike; the number has to be copied out
    // before this.
    lua_settop(L, top);
    if (!ok) {
        const char* itemName = item.GetAttribute("name");
        Vorn::NarrowString message = builder.file;
        message += ": item '";
        message += itemName ? itemName : "<anonymous>";
        message += "': value \"";
        message += name;
        message += "\" is not a number: ";
        message += text;
        builder.Abort(message);
    }
    return ok;
}

namespace {

// Converts toward zero, so 2.9 gives 2 and -2.9 gives -2. Converting a double outside int's range
// is undefined in C++, so large values stop at the limits and NaN, the one value unequal to
// itself, becomes 0.
int Truncate(double v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return int(-2147483647 - 1);
    return int(v);
}

// A plain decimal number or an expression; false when nothing was read.
bool ReadFloatFrom(const Vorn::XmlIt& element, const Vorn::XmlIt& item, const char* name, TreeBuilder& builder,
                   float* out, bool useScreen) {
    if (useScreen && builder.screen) {
        double v;
        if (!EvaluateNumber(builder, item, name, element.GetText(), &v))
            return false;
        *out = float(v);
        return true;
    }
    return element.GetText(out);
}

template <class T>
void ReadCommonFlags(MivoItem<T>* target, const Vorn::XmlIt& item) {
    // This flag, clip and the three locks count by presence alone; the element's text is not read.
    if (Vorn::XmlIt(item, "relative").IsValid())
        target->relative = true;
    if (Vorn::XmlIt(item, "clip").IsValid())
        target->clip = true;
    // The short name is tried only when the long one is absent, so with both present "v" is
    // ignored. Touchable and alpha follow the same rule.
    Vorn::XmlIt visibility(item, "visibility");
    (visibility.IsValid() ? visibility : Vorn::XmlIt(item, "v")).GetText(&target->visible);
    if (Vorn::XmlIt(item, "visibility-lock").IsValid())
        target->visibilityLock = true;
    Vorn::XmlIt touchable(item, "touchable");
    (touchable.IsValid() ? touchable : Vorn::XmlIt(item, "t")).GetText(&target->touchable);
    if (Vorn::XmlIt(item, "touchable-lock").IsValid())
        target->touchableLock = true;
    Vorn::XmlIt alpha(item, "alpha");
    int a;
    if ((alpha.IsValid() ? alpha : Vorn::XmlIt(item, "a")).GetText(&a))
        target->alpha = a;
    if (Vorn::XmlIt(item, "alpha-lock").IsValid())
        target->alphaLock = true;
    Vorn::XmlIt compositing(item, "compositing");
    if (compositing.IsValid()) {
        target->compositing = true;
        Vorn::XmlIt(compositing, "width").GetText(&target->compositingWidth);
        Vorn::XmlIt(compositing, "height").GetText(&target->compositingHeight);
        // A size no texture can have makes no surface; the item then composites nothing.
        int w = target->compositingWidth, h = target->compositingHeight;
        if (w > 0 && h > 0 && w <= 4096 && h <= 4096)
            target->compositingSurface = new Vorn::Surface(w, h, Vorn::PF_RGBA8888);
        else
            target->compositingSurface = nullptr;
    }
}

} // namespace

void ReadControlCommon(Control* control, const Vorn::XmlIt& item, TreeBuilder& builder) {
    Vorn::XmlIt x(item, "x");
    if (x.IsValid())
        ReadFloatFrom(x, item, "x", builder, &control->x, true);
    // After x fails, y's expression must not run, since it could have effects in the script's
    // state; the flags are skipped as well.
    if (builder.IsAborted())
        return;
    Vorn::XmlIt y(item, "y");
    if (y.IsValid())
        ReadFloatFrom(y, item, "y", builder, &control->y, true);
    if (builder.IsAborted())
        return;
    ReadCommonFlags(control, item);
}

void ReadGraphicCommon(Graphic* graphic, const Vorn::XmlIt& item) {
    Vorn::XmlIt(item, "x").GetText(&graphic->x);
    Vorn::XmlIt(item, "y").GetText(&graphic->y);
    ReadCommonFlags(graphic, item);
}

bool ReadInt(const Vorn::XmlIt& item, const char* name, TreeBuilder& builder, int* out, bool useScreen) {
    if (!Vorn::XmlIt(item, name).IsValid())
        return false;
    Vorn::XmlIt value = ChooseValue(item, name, builder.overrides);
    if (useScreen && builder.screen) {
        double v;
        // A failed expression leaves out unchanged, yet the function still returns true because
        // the element was there.
        if (EvaluateNumber(builder, item, name, value.GetText(), &v))
            *out = Truncate(v);
    } else {
        value.GetText(out);
    }
    return true;
}

bool ReadNumber(const Vorn::XmlIt& item, const char* name, TreeBuilder& builder, float* out, bool useScreen) {
    if (!Vorn::XmlIt(item, name).IsValid())
        return false;
    ReadFloatFrom(ChooseValue(item, name, builder.overrides), item, name, builder, out, useScreen);
    return true;
}

bool ReadVector(const Vorn::XmlIt& item, const char* name, TreeBuilder& builder, Vector<float>* out,
                bool useScreen) {
    if (!Vorn::XmlIt(item, name).IsValid())
        return false;
    // An override replaces the whole vector. If it has only an x, y keeps what out held before,
    // not the item's own y.
    Vorn::XmlIt value = ChooseValue(item, name, builder.overrides);
    Vorn::XmlIt x(value, "x"), y(value, "y");
    if (x.IsValid())
        ReadFloatFrom(x, item, name, builder, &out->x, useScreen);
    if (builder.IsAborted())
        return true;
    if (y.IsValid())
        ReadFloatFrom(y, item, name, builder, &out->y, useScreen);
    return true;
}

bool ReadColor(const Vorn::XmlIt& item, const char* name, TreeBuilder& builder, Vorn::Color* out) {
    if (!Vorn::XmlIt(item, name).IsValid())
        return false;
    Vorn::XmlIt value = ChooseValue(item, name, builder.overrides);
    uint8_t* parts[4] = {&out->r, &out->g, &out->b, &out->a};
    const char* tags[4] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i) {
        int v;
        // Read as an int and clamped before narrowing: 300 becomes 255 and -5 becomes 0, where a
        // bare cast would turn 300 into 44.
        if (Vorn::XmlIt(value, tags[i]).GetText(&v))
            *parts[i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    return true;
}

bool ReadBool(const Vorn::XmlIt& item, const char* name, TreeBuilder& builder, bool* out) {
    if (!Vorn::XmlIt(item, name).IsValid())
        return false;
    ChooseValue(item, name, builder.overrides).GetText(out);
    return true;
}

bool ReadString(const Vorn::XmlIt& item, const char* name, TreeBuilder& builder, Vorn::NarrowString* out) {
    if (!Vorn::XmlIt(item, name).IsValid())
        return false;
    Vorn::XmlIt value = ChooseValue(item, name, builder.overrides);
    // An element without text still counts as present and sets out to an empty string, while an
    // absent element leaves out as it was.
    const char* text = value.GetText();
    *out = text ? text : "";
    return true;
}

} // namespace Mivo
