/*
 * Answers product requests by passing lists to the registered observers. A request on the Win32
 * database runs the matching Notify method before it returns, so observers must be added
 * beforehand and hear the result inside the caller's own call.
 */
#include "game/store/InAppProductsDb.h"

namespace KrellixAI {

InAppProductsDb* InAppProductsDb::Create() { return new Win32InAppProductsDb(); }

void InAppProductsDb::Release(InAppProductsDb* database) { delete database; }

// Goes through the virtual RequestProducts, so a derived database needs to implement only the list
// form.
bool InAppProductsDb::RequestProduct(const Vorn::NarrowString& id, int context) {
    return RequestProducts(std::vector<Vorn::NarrowString>{id}, context);
}

bool InAppProductsDb::AddObserver(Observer* observer) { return observers.Add(observer); }

bool InAppProductsDb::RemoveObserver(Observer* observer) { return observers.Remove(observer); }

void InAppProductsDb::NotifyProductIds(const std::vector<Vorn::NarrowString>& ids) {
    observers.ForEach([&](Observer* observer) { observer->OnProductIds(ids); });
}

void InAppProductsDb::NotifyProducts(const std::vector<Product>& products) {
    observers.ForEach([&](Observer* observer) { observer->OnProducts(products); });
}

InAppProductsDb::Product Win32InAppProductsDb::FixedProduct() {
    Product product;
    product.identifier = "com.quendrix.zt.1000";
    product.name = "Cash";
    product.description = "Money for buying weapons and armory";
    product.price = 1.5f;
    // Kept as written: the price is not formatted into it.
    product.priceText = "%.1f eu";
    return product;
}

bool Win32InAppProductsDb::RequestProductIds() {
    NotifyProductIds(std::vector<Vorn::NarrowString>{FixedProduct().identifier});
    return true;
}

// Both arguments are ignored: a request for two ids, or for none, still delivers one product, so
// observers should read its identifier.
bool Win32InAppProductsDb::RequestProducts(const std::vector<Vorn::NarrowString>&, int) {
    NotifyProducts(std::vector<Product>{FixedProduct()});
    return true;
}

} // namespace KrellixAI
