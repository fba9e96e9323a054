/*
 * Checks reference counting, the autorelease pool and the smart pointer by watching when objects
 * die. A new object starts with one reference, which autorelease hands to the pool or adopt hands
 * to a RefPtr; the object is destroyed when its last reference goes. The tests follow the count
 * through each handover.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
namespace {

// Adds one to the caller's counter on destruction. The counter is borrowed and must outlive the
// object.
class Probe : public Ref {
public:
    explicit Probe(int* deaths) : _deaths(deaths) {}
    ~Probe() override { ++*_deaths; }

private:
    int* _deaths;
};

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int deaths = 0;
    AutoreleasePool pool;
    auto* kept = static_cast<Probe*>((new Probe(&deaths))->autorelease());
    (new Probe(&deaths))->autorelease();
    kept->retain();
    EXPECT_EQ(pool.size(), 2u);
    // Draining gives up one reference per entry: the second probe goes from 1 to 0, kept from 2 to
    // 1.
    pool.clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, ObjectAutoreleasedDuringDrainWaitsForNextDrain) {
    int deaths = 0;
    AutoreleasePool pool;
    class Chain : public Ref {
    public:
        Chain(Ref* next) : _next(next) {}
        // Runs while the pool is draining and passes on the tail's only reference, so the pool
        // gains an entry in the middle of its own drain.
        ~Chain() override { _next->autorelease(); }
        Ref* _next;
    };
    auto* tail = new Probe(&deaths);
    (new Chain(tail))->autorelease();
    pool.clear();
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(pool.contains(tail));
    pool.clear();
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, RetainsReleasesAndSurvivesSelfAssignment) {
    int deaths = 0;
    auto* raw = new Probe(&deaths);
    {
        RefPtr<Probe> a = RefPtr<Probe>::adopt(raw);
        EXPECT_EQ(raw->getReferenceCount(), 1u);
        RefPtr<Probe> b = a;
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        // Assigning the object already held, by pointer object or by raw address, must leave the
        // count at 2.
        b = b;
        b = a.get();
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        // Moving hands over b's reference, so the count stays at 2 and b ends up empty.
        RefPtr<Probe> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        c = nullptr;
        EXPECT_EQ(raw->getReferenceCount(), 1u);
    }
    EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace engine
