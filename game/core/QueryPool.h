#pragma once
// QueryPool and QueryLease: re-entrant result records for a manager's spatial queries. A query takes a record
// from the pool and hands it out as a lease; the record is not reused until the lease is dropped, so a query made
// while the results of another are still in use (from inside a loop over them, or a callback it runs) never
// overwrites them. Records are kept and reused, so steady querying allocates nothing. Main thread only.

#include <memory>
#include <utility>
#include <vector>

namespace KrellixAI {

template <class Record>
class QueryPool {
public:
    Record* Take() {
        if (free.empty()) {
            all.push_back(std::make_unique<Record>());
            return all.back().get();
        }
        Record* record = free.back();
        free.pop_back();
        return record;
    }
    void Give(Record* record) { free.push_back(record); }
    std::size_t Size() const { return all.size(); }

private:
    std::vector<std::unique_ptr<Record>> all;
    std::vector<Record*> free;
};

// A move-only handle on a record taken from a pool; behaves as a pointer to it until dropped.
template <class Record>
class QueryLease {
public:
    QueryLease(QueryPool<Record>* owner, Record* taken) : pool(owner), record(taken) {}
    QueryLease(QueryLease&& other) noexcept : pool(other.pool), record(std::exchange(other.record, nullptr)) {}
    QueryLease& operator=(QueryLease&& other) noexcept {
        if (this != &other) {
            Release();
            pool = other.pool;
            record = std::exchange(other.record, nullptr);
        }
        return *this;
    }
    QueryLease(const QueryLease&) = delete;
    QueryLease& operator=(const QueryLease&) = delete;
    ~QueryLease() { Release(); }

    Record* Get() const { return record; }
    Record* operator->() const { return record; }
    Record& operator*() const { return *record; }

private:
    void Release() {
        if (record)
            pool->Give(std::exchange(record, nullptr));
    }

    QueryPool<Record>* pool;
    Record* record;
};

} // namespace KrellixAI
