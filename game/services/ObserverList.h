#pragma once
// ObserverList: the observers of an outside service - plain pointers it does not own, each at most once, told in
// the order they were added. A notification walks a copy, so an observer may leave while it is told.
// Same thread as its owner.

#include <algorithm>
#include <vector>

namespace KrellixAI {

template <class Observer>
class ObserverList {
public:
    // False for null or an observer already present.
    bool Add(Observer* observer) {
        if (!observer || std::find(observers.begin(), observers.end(), observer) != observers.end())
            return false;
        observers.push_back(observer);
        return true;
    }
    // False when absent.
    bool Remove(Observer* observer) {
        auto found = std::find(observers.begin(), observers.end(), observer);
        if (found == observers.end())
            return false;
        observers.erase(found);
        return true;
    }
    template <class Call>
    void ForEach(Call call) const {
        std::vector<Observer*> current = observers;
        for (Observer* observer : current)
            call(observer);
    }
    int Count() const { return int(observers.size()); }

private:
    std::vector<Observer*> observers;
};

} // namespace KrellixAI
