#pragma once
// Mivo::Graphic: the abstract base of every drawable element of a control's look. A control's representation
// is a tree of graphics (Mivo::Node<Mivo::Graphic>); drawing the control draws each graphic of the current
// representation with the control's effective alpha, and updating it updates them. GetType tells the kinds
// apart (the type codes below). A graphic belongs to its tree node; a Lua userdata of it owns nothing.
//
// Same threading as the screen.

#include "engine/graphics/surface/Surface.h"
#include "engine/system/LunarObject.h"
#include "gui/MivoItem.h"

namespace Mivo {

class Graphic : public MivoItem<Graphic>, public Vorn::LunarObject {
public:
    enum Type {
        TYPE_GRAPHIC = 0,
        TYPE_IMAGE = 1,
        TYPE_SIMPLE_TEXT = 2,
        TYPE_COLOR_TEXT = 3,
        TYPE_SPRITE = 4,
        TYPE_RECTANGLE = 5,
        TYPE_TRANSFORMED_SPRITE = 6,
    };

    Graphic() = default;
    ~Graphic() override = default;

    // alpha is the effective alpha of the control that draws the representation.
    virtual void Render(Vorn::Surface* target, int alpha) = 0;
    virtual void Update(float dt) = 0;
    virtual int GetType() const { return TYPE_GRAPHIC; }
};

} // namespace Mivo
