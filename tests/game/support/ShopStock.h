#pragma once
// A shop item's stock set for a test through the shop's own buying and using (no log line, no save), so the
// count is one the shop itself could reach.

#include "game/store/Shop.h"

namespace GameTest {

inline void Stock(KrellixAI::Shop& shop, int item, int count) {
    while (shop.GetItemCount(item) < count)
        shop.BuyItem(item, false, false);
    while (shop.GetItemCount(item) > count)
        shop.UseItem(item, false);
}

} // namespace GameTest
