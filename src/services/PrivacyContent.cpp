/*
 * Holds the policy as one shared string and writes it into the bound text box on awake();
 * AgreementHealth::start() shows the same string on the first screen.
 */
#include "services/PrivacyContent.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace dl {

// Adjacent literals are joined with nothing between them, so a piece broken mid-sentence must end
// in a space; line breaks come only from the written \n. The string is built during static
// initialization, so static initializers in other source files must not read it.
const std::string PrivacyContent::str =
    "Dustline keeps your progress on this computer and nowhere else.\n\n"
    "What is kept: your coins and tickets, the helmets, shields, boosts, timers and ammunition you "
    "own, the bikes, paints, outfits and weapons you have bought or chosen, the levels you have "
    "opened and their scores, your sound and music switches, and the dates of your daily rewards. "
    "It lives in the player profile in your user data folder, beside the game's log and its list of "
    "game events, and stays there until you delete it (\"dustline profile reset\" does that).\n\n"
    "What is sent: nothing. The game does not connect to the internet, shows no third-party "
    "advertising, collects no statistics about you and shares nothing with anyone. Rewarded "
    "breaks are short pauses inside the game itself.\n\n"
    "Links: the store, social, help and more-games buttons open pages shipped with the game, from "
    "your own disk in your web browser, only when you press them; they load nothing from the "
    "internet.\n\n"
    "By pressing Accept you agree to this. You can read it again from the settings.";

void PrivacyContent::awake() {
    if (Text* t = c_txt.get()) t->setText(str);
}

DL_COMPONENT(PrivacyContent) { b.field("c_txt", &PrivacyContent::c_txt); }

} // namespace dl
