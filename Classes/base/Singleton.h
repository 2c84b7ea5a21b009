#pragma once
// The game's managers derive from Singleton<Manager>. The instance is created on
// first use and stored before its init() runs, so code reached from init() that asks
// for the instance gets this half-built object instead of a second one. In the game
// an instance lives for the whole process; tests drop it with eng::lifecycle::resetAll()
// so that every test starts from a fresh manager.

#include "engine/base/Lifecycle.h"

template <class T> class Singleton {
public:
    static T* getInstance() {
        if (t == nullptr) {
            t = new T();
            eng::lifecycle::onReset([] { destroyInstance(); });
            t->init();
        }
        return t;
    }

    virtual bool init() { return true; }

protected:
    Singleton() = default;
    virtual ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static inline T* t = nullptr;

private:
    // Reached only through eng::lifecycle::resetAll().
    static void destroyInstance() {
        T* old = t;
        t = nullptr;
        delete old;
    }
};
