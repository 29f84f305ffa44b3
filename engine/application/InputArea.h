#pragma once
// Vorn::InputArea: a region that receives touches: id 0 is the whole screen (the application base makes it when
// the first display is set); the game may look for others (id 512). Main thread only.

namespace Vorn {

struct InputArea {
    int id = 0;
    int width = 0;
    int height = 0;
};

} // namespace Vorn
