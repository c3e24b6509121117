#pragma once

// The one T of the program: built on the first instance() call, destroyed at
// exit. T derives from Singleton<T> (or befriends it) and keeps its
// constructor private, so instance() is the only way to reach it.
template <class T>
class Singleton {
public:
    static T* instance() {
        static T object;
        return &object;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};
