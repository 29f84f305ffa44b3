#include "engine/vfs/Version.h"

namespace Vorn {
namespace Version {
namespace {

NarrowString Build() {
    NarrowString text;
    text += "VORN ";
    text += "master";
    text += ".";
    text += "???";
    text += " built ";
    text += "Nov 21 2012 17:45:05"; // the stamp of the engine release this build stands for
    return text;
}

} // namespace

const NarrowString String = Build();

} // namespace Version
} // namespace Vorn
