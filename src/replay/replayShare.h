#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dl {

class GameObject;

// The "SAVE REPLAY" buttons of the pause and game-over screens: copies the
// race's recording and the log into a folder of their own for a bug report
// (through the game's Recordings service) and shows where, or why not, under
// the buttons.
class replayShare : public Component {
public:
    Ref<GameObject> pauseNote, gameOverNote; // Text objects for the message
    std::string message;                     // the last one shown

    void saveReplayFtn();
};

} // namespace dl
