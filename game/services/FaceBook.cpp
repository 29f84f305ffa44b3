/*
 * Tracks the current backend in a file-local pointer that Create sets, Release clears and
 * GetCurrent reads.
 */
#include "game/services/FaceBook.h"

namespace KrellixAI {

namespace {
FaceBook* g_faceBook = nullptr;
}

FaceBook* FaceBook::Create() {
    g_faceBook = new Win32Facebook();
    return g_faceBook;
}

void FaceBook::Release(FaceBook* object) {
    g_faceBook = nullptr;
    delete object;
}

FaceBook* FaceBook::GetCurrent() { return g_faceBook; }

} // namespace KrellixAI
