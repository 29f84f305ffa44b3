// The product database: one fixed product for every request, observers told once each.

#include "game/store/InAppProductsDb.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KrellixAI;

namespace {

using KrellixAI::InAppProductsDb;

// Appends copies of whatever it is told, so a second notification would show up as an extra entry
// rather than overwrite the first.
class Recorder : public InAppProductsDb::Observer {
public:
    void OnProductIds(const std::vector<Vorn::NarrowString>& list) override {
        ids.insert(ids.end(), list.begin(), list.end());
    }
    void OnProducts(const std::vector<InAppProductsDb::Product>& list) override {
        products.insert(products.end(), list.begin(), list.end());
    }
    std::vector<Vorn::NarrowString> ids;
    std::vector<InAppProductsDb::Product> products;
};

TEST(ProductsDb, AnyRequestYieldsTheOneFixedProductOncePerObserver) {
    InAppProductsDb* db = InAppProductsDb::Create();
    EXPECT_TRUE(db->RequestProduct("no.such.product", 7));   // no observers: no effect
    Recorder recorder;
    EXPECT_TRUE(db->AddObserver(&recorder));
    // A duplicate is refused. Had it been stored, the next request would reach the recorder twice
    // and the count of 1 below would fail.
    EXPECT_FALSE(db->AddObserver(&recorder));
    EXPECT_TRUE(db->RequestProduct("no.such.product", 7));
    ASSERT_EQ(recorder.products.size(), 1u);
    const InAppProductsDb::Product& product = recorder.products[0];
    // The product asked for does not exist, yet the fixed one comes back: the requested identifier
    // has no influence on the answer.
    EXPECT_EQ(product.identifier, "com.quendrix.zt.1000");
    EXPECT_EQ(product.name, "Cash");
    EXPECT_EQ(product.description, "Money for buying weapons and armory");
    EXPECT_EQ(product.price, 1.5f);
    EXPECT_EQ(product.priceText, "%.1f eu");
    EXPECT_TRUE(db->RequestProductIds());
    EXPECT_EQ(recorder.ids, (std::vector<Vorn::NarrowString>{"com.quendrix.zt.1000"}));
    // The recorder lives on the stack, so it leaves the observers before the database is released.
    EXPECT_TRUE(db->RemoveObserver(&recorder));
    EXPECT_FALSE(db->RemoveObserver(&recorder));
    InAppProductsDb::Release(db);
    // Releasing null is allowed and does nothing.
    InAppProductsDb::Release(nullptr);
}

} // namespace
