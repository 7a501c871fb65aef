#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"

namespace dl {

class Text;

// The menu's sign-in, sign-out, achievement and leaderboard buttons. When
// the platform has no screens of its own (the desktop), the game's own
// achievement and leaderboard panels open instead.
class playservices : public Component {
public:
    Ref<Text> userName;
    Ref<GameObject> signInBtn, signOutBtn;
    std::string leaderboard;
    Ref<GameObject> achievementScreen, leaderboardScreen; // our own panels

    void awake() override;

    void signInFtn();
    void signOutFtn();
    void showLeaderboardFtn();
    void showAchievementftn();
    void Sign();
    void Show_LeaderBoard();
    void Show_Achieve();
    void SetPopUp();
    void closeScreens();
};

struct PlayservicesShared : SharedGroup {
    bool once = true;
    bool setPosition = false; // until the first successful sign-in
};

} // namespace dl
