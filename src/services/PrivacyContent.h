#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dl {

class Text;

// Fills its text box with the privacy policy when created; every panel that
// shows the policy carries one.
class PrivacyContent : public Component {
public:
    static const std::string str; // the policy, one string

    Ref<Text> c_txt;

    void awake() override;
};

} // namespace dl
