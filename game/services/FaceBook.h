#pragma once
// FaceBook: the social-network service. Its local backend, Win32Facebook, answers true to everything; nothing on
// this platform creates one. Main thread only.

namespace KrellixAI {

class FaceBook {
public:
    virtual ~FaceBook() = default;
    virtual bool Login() = 0;
    virtual bool Logout() = 0;
    virtual bool Like(const char* page) = 0;
    virtual bool Post(const char* text) = 0;

    // Always a new Win32Facebook, which becomes the current one (an older one is not deleted).
    static FaceBook* Create();
    // Clears the current pointer and deletes the given object.
    static void Release(FaceBook* object);
    static FaceBook* GetCurrent();
};

class Win32Facebook : public FaceBook {
public:
    bool Login() override { return true; }
    bool Logout() override { return true; }
    bool Like(const char*) override { return true; }
    bool Post(const char*) override { return true; }
};

} // namespace KrellixAI
