#pragma once
// InAppProductsDb: describes the store's products (identifier, name, description, price) to its observers, in
// the order they were added. Create makes this platform's database, Win32InAppProductsDb, which answers every
// request at once with its one fixed product. The lists handed to observers live only for the notification.
// Main thread only.

#include "engine/base/NarrowString.h"

#include "game/services/ObserverList.h"

#include <vector>

namespace KrellixAI {

class InAppProductsDb {
public:
    struct Product {
        Vorn::NarrowString identifier;
        Vorn::NarrowString name;
        Vorn::NarrowString description;
        float price = 0.0f;
        Vorn::NarrowString priceText;
    };

    class Observer {
    public:
        virtual void OnProductIds(const std::vector<Vorn::NarrowString>& ids) = 0;
        virtual void OnProducts(const std::vector<Product>& products) = 0;

    protected:
        ~Observer() = default;
    };

    virtual ~InAppProductsDb() = default;
    virtual bool RequestProductIds() = 0;
    // A list of the one identifier, handed to RequestProducts with the same number.
    virtual bool RequestProduct(const Vorn::NarrowString& id, int context);
    virtual bool RequestProducts(const std::vector<Vorn::NarrowString>& ids, int context) = 0;

    static InAppProductsDb* Create();
    static void Release(InAppProductsDb* database);

    bool AddObserver(Observer* observer);
    bool RemoveObserver(Observer* observer);
    void NotifyProductIds(const std::vector<Vorn::NarrowString>& ids);
    void NotifyProducts(const std::vector<Product>& products);

private:
    ObserverList<Observer> observers;
};

// The database of this platform: one fixed product, whatever is asked.
class Win32InAppProductsDb : public InAppProductsDb {
public:
    static Product FixedProduct();
    bool RequestProductIds() override;
    bool RequestProducts(const std::vector<Vorn::NarrowString>& ids, int context) override;
};

} // namespace KrellixAI
