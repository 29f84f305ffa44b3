#pragma once
// EntityRef: a weak handle on an entity that may die first (a shot's owner and last target, a queued bolt's
// owner). Get gives the entity while it lives and has not been removed, else null; comparing against a freed
// entity's address can never match a new entity that took it. Main thread only.

#include "engine/base/WeakPtr.h"
#include "game/entity/Entity.h"

namespace KrellixAI {

class EntityRef {
public:
    EntityRef() = default;
    EntityRef(Entity* entity) : cell(entity) {}
    EntityRef& operator=(Entity* entity) {
        cell = entity;
        return *this;
    }

    Entity* Get() const {
        Vorn::WeakRefCounter::WeakReference* reference = cell.GetCell();
        Entity* entity = reference ? static_cast<Entity*>(reference->GetTarget()) : nullptr;
        return entity && !entity->IsRemoved() ? entity : nullptr;
    }

private:
    Vorn::WeakPtr<Entity> cell;
};

} // namespace KrellixAI
