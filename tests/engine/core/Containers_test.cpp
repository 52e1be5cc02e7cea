/*
 * Checks ownership, order and arithmetic in the core containers, smart pointer, vector, matrix and
 * closure types. The ownership tests use small objects whose destructors write their id to one
 * shared log, so a test can compare both which objects died and in what order. That log outlives a
 * test, so a test that reads it must empty it first. The value tests compare results with
 * constants worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Array.h"
#include "engine/core/Closure.h"
#include "engine/core/RefCounting.h"
#include "engine/core/Vector.h"

namespace {

std::vector<int> g_disposed;

struct Tracked {
    explicit Tracked(int id) : id(id) {}
    ~Tracked() { g_disposed.push_back(id); }
    int id;
};

struct Counted : QM::RefCounting {
    explicit Counted(int id) : id(id) {}
    ~Counted() override { g_disposed.push_back(id); }
    int id;
};

TEST(Array, GrowsByThirtyTwo)
{
    QM::Array<int*> a;
    EXPECT_EQ(a.Capacity(), 0u);
    int x = 0;
    // Add returns the new count, so the first call gives 1. The 33rd element no longer fits in 32
    // places and takes the capacity to 64.
    for (unsigned int i = 1; i <= 32; ++i)
        EXPECT_EQ(a.Add(&x), i);
    EXPECT_EQ(a.Capacity(), 32u);
    EXPECT_EQ(a.Add(&x), 33u);
    EXPECT_EQ(a.Capacity(), 64u);
    // Clear gives the storage back too: the capacity falls to 0, not just the count.
    a.Clear();
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(a.Capacity(), 0u);
}

TEST(Array, DisposesLastFirstByPolicy)
{
    g_disposed.clear();
    {
        QM::Array<Tracked*, QM::DeletePolicy_Delete> owning;
        for (int i = 1; i <= 3; ++i)
            owning.Add(new Tracked(i));
        // A null entry must be harmless at disposal and leave no trace in the log, hence three ids
        // for four entries.
        owning.Add(nullptr);
    }
    EXPECT_EQ(g_disposed, (std::vector<int>{3, 2, 1}));

    g_disposed.clear();
    Counted* shared = new Counted(7);
    {
        QM::Array<Counted*, QM::DeletePolicy_Release> holders;
        // This extra reference outlives the array. The array's release leaves Counted 7 with one
        // reference, so the log holds just 8 until the Release by hand below adds 7.
        shared->AddRef();
        holders.Add(shared);
        holders.Add(new Counted(8));
    }
    EXPECT_EQ(g_disposed, (std::vector<int>{8}));
    EXPECT_EQ(shared->RefCount(), 1);
    shared->Release();
    EXPECT_EQ(g_disposed, (std::vector<int>{8, 7}));

    g_disposed.clear();
    Tracked kept(9);
    {
        // The object lives on the stack, so a delete by the array would be an error. Its own
        // destructor logs 9 after the check at the end.
        QM::Array<Tracked*, QM::DeletePolicy_NoDelete> view;
        view.Add(&kept);
    }
    EXPECT_TRUE(g_disposed.empty());
}

TEST(Array, InsertAndRemoveKeepOrder)
{
    int v[4];
    QM::Array<int*> a;
    a.Add(&v[0]);
    a.Add(&v[2]);
    a.InsertAt(1, &v[1]);
    // Index 3 equals the count at this point, so inserting there appends.
    a.InsertAt(3, &v[3]);
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_EQ(a[i], &v[i]);
    EXPECT_EQ(a.RemoveAt(0), &v[0]);
    EXPECT_EQ(a.Count(), 3u);
    EXPECT_EQ(a[0], &v[1]);
}

TEST(SmartPointer, GivesUpItsReference)
{
    g_disposed.clear();
    {
        QM::SmartPointer<Counted> p(new Counted(1));
        QM::SmartPointer<Counted> q(p);
        EXPECT_EQ(p->RefCount(), 2);
        // Reset drops q's share of the first object, taking its count from 2 to 1. At the end of
        // the scope q goes before p, being declared later, which gives the order 2, 1.
        q.Reset(new Counted(2));
        EXPECT_EQ(p->RefCount(), 1);
    }
    EXPECT_EQ(g_disposed, (std::vector<int>{2, 1}));
}

TEST(Vector4D, SetFromHTML)
{
    // Digits are read in pairs, one pair to a component, and reading stops at the first character
    // that is no hex digit. Components not reached stay 255: "#12zz" sets just the first to 0x12.
    // A lone digit counts as its own value, so "#1" gives 1, and a fifth pair is ignored.
    struct Case {
        const char* text;
        unsigned char rgba[4];
    } cases[] = {
        {"#ff0000", {255, 0, 0, 255}},
        {"", {255, 255, 255, 255}},
        {"ff0000", {255, 255, 255, 255}},
        {"#80", {128, 255, 255, 255}},
        {"#0102030405", {1, 2, 3, 4}},
        {"#12zz", {0x12, 255, 255, 255}},
        {"#-80", {255, 255, 255, 255}},  // a sign is not a digit
        {"#ff-1", {255, 255, 255, 255}},
        {"#0x10", {0, 255, 255, 255}},
        {"#1", {1, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        unsigned char out[4];
        QM::Vector4D<unsigned char>::SetFromHTML(c.text, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.rgba[i]) << c.text << " component " << i;
    }
    float f[4];
    QM::Vector4D<float>::SetFromHTML("#ff000080", f);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[1], 0.0f);
    // Multiplying by the reciprocal can round differently from 128 / 255, so the exact comparison
    // repeats that form.
    EXPECT_EQ(f[3], 128.0f * (1.0f / 255.0f));
}

TEST(Matrix4x4, Transform2UsesColumnOrder)
{
    // Elements 12 and 13 hold the translation. For (2, 3), x becomes 0*2 - 1*3 + 10 = 7 and y
    // becomes 1*2 + 0*3 + 20 = 22.
    QM::Matrix4x4<float> m = {{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1}};
    float p[2] = {2, 3};
    m.Transform2(p);
    EXPECT_FLOAT_EQ(p[0], 10 - 3);
    EXPECT_FLOAT_EQ(p[1], 20 + 2);
}

struct Receiver {
    void Take(int v) { sum += v; }
    int Twice(int v) { return 2 * v; }
    void Pair(int a, const char* b) { sum += a + b[0]; }
    int sum = 0;
};

TEST(Closure, BindsAndClones)
{
    Receiver r;
    QM::ClosureDispMethod_1<Receiver, int> take(&r, &Receiver::Take);
    // The clone is a separate heap object that the caller deletes, but it is bound to the same
    // receiver, so both calls add to one sum: 2 + 3 = 5.
    QM::ClosureDispatcher_1<int>* copy = take.Clone();
    take(2);
    (*copy)(3);
    delete copy;
    EXPECT_EQ(r.sum, 5);
    QM::ClosureDispMethod_1R<Receiver, int, int> twice(&r, &Receiver::Twice);
    EXPECT_EQ(twice(21), 42);
    QM::ClosureDispMethod_2<Receiver, int, const char*> pair(&r, &Receiver::Pair);
    pair(1, "\x02");
    EXPECT_EQ(r.sum, 8);
}

}  // namespace
