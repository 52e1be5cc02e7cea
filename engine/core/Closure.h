/*
 * Lets a caller invoke a member function through a base class that knows the argument types but
 * not the object's class. A call goes through the virtual operator() to the stored object and
 * member pointer. Clone copies that same pair, so a closure and its clones all act on one object.
 */
#pragma once

namespace QM {

// Callback objects: a dispatcher is called and cloned; a method closure binds
// an object to one of its member functions. Holders keep their own clone and
// delete it with plain delete.

template <typename A1>
class ClosureDispatcher_1 {
public:
    // Virtual so that deleting a clone through this base type destroys the derived closure
    // correctly.
    virtual ~ClosureDispatcher_1() = default;
    virtual void operator()(A1 a1) const = 0;
    // Returns a new heap object that the caller must delete.
    virtual ClosureDispatcher_1* Clone() const = 0;
};

template <typename R, typename A1>
class ClosureDispatcher_1R {
public:
    virtual ~ClosureDispatcher_1R() = default;
    virtual R operator()(A1 a1) const = 0;
    virtual ClosureDispatcher_1R* Clone() const = 0;
};

template <typename A1, typename A2>
class ClosureDispatcher_2 {
public:
    virtual ~ClosureDispatcher_2() = default;
    virtual void operator()(A1 a1, A2 a2) const = 0;
    virtual ClosureDispatcher_2* Clone() const = 0;
};

template <typename A1, typename A2, typename A3>
class ClosureDispatcher_3 {
public:
    virtual ~ClosureDispatcher_3() = default;
    virtual void operator()(A1 a1, A2 a2, A3 a3) const = 0;
    virtual ClosureDispatcher_3* Clone() const = 0;
};

template <class O, typename A1>
class ClosureDispMethod_1 : public ClosureDispatcher_1<A1> {
public:
    using Method = void (O::*)(A1);
    // Neither pointer is tested here or at the call, so both must be valid by the time the closure
    // is invoked.
    ClosureDispMethod_1(O* object, Method method) : object(object), method(method) {}
    void operator()(A1 a1) const override { (object->*method)(a1); }
    ClosureDispMethod_1* Clone() const override { return new ClosureDispMethod_1(*this); }

private:
    // Not owned: the closure does not delete it, so the object must outlive each closure or clone
    // that is still called.
    O* object;
    Method method;
};

template <class O, typename R, typename A1>
class ClosureDispMethod_1R : public ClosureDispatcher_1R<R, A1> {
public:
    using Method = R (O::*)(A1);
    ClosureDispMethod_1R(O* object, Method method) : object(object), method(method) {}
    R operator()(A1 a1) const override { return (object->*method)(a1); }
    // The covariant return type lets code that holds the concrete closure clone it without a cast.
    ClosureDispMethod_1R* Clone() const override { return new ClosureDispMethod_1R(*this); }

private:
    O* object;
    Method method;
};

template <class O, typename A1, typename A2>
class ClosureDispMethod_2 : public ClosureDispatcher_2<A1, A2> {
public:
    using Method = void (O::*)(A1, A2);
    ClosureDispMethod_2(O* object, Method method) : object(object), method(method) {}
    void operator()(A1 a1, A2 a2) const override { (object->*method)(a1, a2); }
    ClosureDispMethod_2* Clone() const override { return new ClosureDispMethod_2(*this); }

private:
    O* object;
    Method method;
};

template <class O, typename A1, typename A2, typename A3>
class ClosureDispMethod_3 : public ClosureDispatcher_3<A1, A2, A3> {
public:
    using Method = void (O::*)(A1, A2, A3);
    ClosureDispMethod_3(O* object, Method method) : object(object), method(method) {}
    // The arguments are passed on as lvalues, so a type taken by value is copied once more here
    // and must be copyable.
    void operator()(A1 a1, A2 a2, A3 a3) const override { (object->*method)(a1, a2, a3); }
    ClosureDispMethod_3* Clone() const override { return new ClosureDispMethod_3(*this); }

private:
    O* object;
    Method method;
};

}  // namespace QM
