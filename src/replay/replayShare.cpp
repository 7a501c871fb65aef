/*
 * Asks the recordings service to save the race, then logs the resulting message and shows it in
 * each of the two notes that exists and has a Text. A run without the service gets a message of
 * its own.
 */
#include "replay/replayShare.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"

namespace dl {

void replayShare::saveReplayFtn() {
    Recordings* recordings = engine().services().recordings.get();
    if (!recordings) {
        message = "This run keeps no recordings";
    } else {
        // The service answers through `message`, which the notes below then show.
        recordings->saveForReport(message);
    }
    log().info("save replay: {}", message);
    for (const Ref<GameObject>& note : {pauseNote, gameOverNote})
        if (GameObject* o = note.get())
            if (auto* text = o->getComponent<Text>()) text->text = message;
}

DL_COMPONENT(replayShare) {
    b.field("pauseNote", &replayShare::pauseNote)
        .field("gameOverNote", &replayShare::gameOverNote)
        .field("message", &replayShare::message)
        .op("saveReplayFtn", &replayShare::saveReplayFtn);
}

} // namespace dl
