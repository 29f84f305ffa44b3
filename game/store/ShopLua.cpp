// The Lua class "Shop" (the global object Shop) and the table "ShopItem".
#include "engine/system/Lua.h"
#include "game/progression/CashBalance.h"
#include "game/progression/ScriptNumber.h"
#include "game/store/Shop.h"
#include "game/store/TapjoyManager.h"

namespace KrellixAI {

namespace {

// The registry field of a state's close sentinel: a userdata whose collection (at the latest when the state
// closes) tells the shop that the state is gone.
constexpr const char* kSentinelKey = "KrellixAI.ShopStateSentinel";

// An optional flag: only a boolean counts; anything else (nil, a number) is true.
bool OptionalFlag(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TBOOLEAN ? lua_toboolean(L, index) != 0 : true;
}

} // namespace

const char Shop::className[] = "Shop";

const Vorn::Lunar<Shop>::MethodEntry Shop::methods[] = {
    {"IsBought", &Shop::LuaIsBought},
    {"Buy", &Shop::LuaBuy},
    {"BuyVirtualCash", &Shop::LuaBuyVirtualCash},
    {"Use", &Shop::LuaUse},
    {"GetCash", &Shop::LuaGetCash},
    {"SetCash", &Shop::LuaSetCash},
    {"OpenTapjoy", &Shop::LuaOpenTapjoy},
    {"OnEnter", &Shop::LuaOnEnter},
    {"OnExit", &Shop::LuaOnExit},
    {"PopupClosed", &Shop::LuaPopupClosed},
    {nullptr, nullptr},
};

int Shop::OnScriptStateClosed(lua_State* L) {
    auto* registered = static_cast<lua_State**>(lua_touserdata(L, 1));
    if (registered && s_instance && s_instance->scriptState == *registered)
        s_instance->scriptState = nullptr;
    return 0;
}

void Shop::RegisterLua(Shop* shop, Vorn::Lua* lua) {
    if (!shop || !lua || !lua->IsValid())
        return;
    lua_State* L = lua->GetState();
    Vorn::Lunar<Shop>::Register(lua);
    Vorn::Lunar<Shop>::Push(L, shop, Vorn::Lunar<Shop>::kNativeOwned);
    lua->SetGlobal("Shop");
    Vorn::NarrowString text;
    Vorn::Lua::EnumBegin(text, "ShopItem");
    for (int item = 0; item < ShopItemCount; ++item)
        Vorn::Lua::EnumAdd(text, ShopItems::ScriptName(item), item);
    lua->EnumEnd(text);

    // The sentinel remembers the registering thread and keeps it alive (in its environment), so the shop's
    // pointer stays good until the whole state closes, even when it was registered from a coroutine.
    lua_getfield(L, LUA_REGISTRYINDEX, kSentinelKey);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newuserdata(L, sizeof(lua_State*));
        lua_newtable(L);
        lua_pushcfunction(L, &Shop::OnScriptStateClosed);
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kSentinelKey);
    }
    *static_cast<lua_State**>(lua_touserdata(L, -1)) = L;
    lua_newtable(L);
    lua_pushthread(L);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);
    lua_pop(L, 1);
    shop->scriptState = L;
    shop->store->AddTransactionsObserver(shop);
}

// IsBought(item) -> the item's count
int Shop::LuaIsBought(lua_State* L) {
    lua_pushinteger(L, GetItemCount(CheckScriptInt(L, 1)));
    return 1;
}

// Buy(item, log, save) -> boolean
int Shop::LuaBuy(lua_State* L) {
    int item = CheckScriptInt(L, 1);
    lua_pushboolean(L, BuyItem(item, OptionalFlag(L, 2), OptionalFlag(L, 3)));
    return 1;
}

// BuyVirtualCash(product, amount) -> true
int Shop::LuaBuyVirtualCash(lua_State* L) {
    Vorn::NarrowString product = luaL_checkstring(L, 1);
    int amount = CheckScriptInt(L, 2);
    lua_pushboolean(L, PurchaseVirtualCash(product, amount));
    return 1;
}

// Use(item) -> boolean; never saves
int Shop::LuaUse(lua_State* L) {
    lua_pushboolean(L, UseItem(CheckScriptInt(L, 1), false));
    return 1;
}

// GetCash() -> cash
int Shop::LuaGetCash(lua_State* L) {
    lua_pushinteger(L, cash);
    return 1;
}

// SetCash(amount); no save. The amount is a script's sum (rewards, free cash, prices), held within the range of a
// balance rather than wrapped.
int Shop::LuaSetCash(lua_State* L) {
    SetCashValue(CashBalance::FromScriptNumber(luaL_checknumber(L, 1), cash));
    return 0;
}

int Shop::LuaOpenTapjoy(lua_State*) {
    if (offerWall)
        offerWall->ShowOffers();
    return 0;
}

int Shop::LuaOnEnter(lua_State*) {
    shopOpen = true;
    if (offerWall) {
        offerWall->RequestPoints();
        offerWall->SetShopOpen(true);
    }
    return 0;
}

int Shop::LuaOnExit(lua_State*) {
    shopOpen = false;
    if (offerWall)
        offerWall->SetShopOpen(false);
    return 0;
}

int Shop::LuaPopupClosed(lua_State*) {
    popupShown = false;
    return 0;
}

} // namespace KrellixAI
