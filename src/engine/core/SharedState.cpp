/*
 * Keeps one instance of each registered shared group and gives access to their fields by owner and
 * field name. Registration fills a program-wide list of group types; constructing a SharedState
 * then creates one group per entry, in the same order. The two lists are matched by index, so
 * groups must be registered before the SharedState is built.
 */
#include "engine/core/SharedState.h"

#include <nlohmann/json.hpp>

namespace dl {

namespace shared_detail {
std::vector<GroupType>& groupTypes() {
    // Built on first use, so registrations from static initializers work in whatever order the
    // source files are initialized.
    static std::vector<GroupType> types;
    return types;
}

int registerGroup(std::string owner, std::type_index type, std::unique_ptr<SharedGroup> (*create)(),
                  std::function<void(TypeInfo&)> reflect) {
    auto& types = groupTypes();
    // The prefix keeps group names apart from component names. Groups get no factory here, as
    // create is kept in the list below.
    TypeRegistry::instance().add("shared:" + owner, type, false, nullptr, std::move(reflect));
    types.push_back(GroupType{std::move(owner), type, create});
    // The new entry's position, which get() later uses as its index into groups_.
    return int(types.size() - 1);
}
} // namespace shared_detail

SharedState::SharedState() {
    for (const auto& t : shared_detail::groupTypes()) groups_.push_back(t.create());
}

SharedState::~SharedState() = default;

SharedGroup* SharedState::group(std::string_view owner) const {
    const auto& types = shared_detail::groupTypes();
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i].owner == owner) return groups_[i].get();
    return nullptr;
}

const TypeInfo* SharedState::groupType(std::string_view owner) const {
    for (const auto& t : shared_detail::groupTypes())
        if (t.owner == owner) return TypeRegistry::instance().find(t.type);
    return nullptr;
}

std::vector<std::string> SharedState::owners() const {
    std::vector<std::string> out;
    for (const auto& t : shared_detail::groupTypes()) out.push_back(t.owner);
    return out;
}

Json SharedState::dump() const {
    Json out = Json::object();
    const auto& types = shared_detail::groupTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        const TypeInfo* info = TypeRegistry::instance().find(types[i].type);
        Json g = Json::object();
        // The accessors cast back from void to SharedGroup, so that is the type to pass.
        for (const auto& f : info->fields) g[f.name] = f.get(static_cast<const SharedGroup*>(groups_[i].get()));
        out[types[i].owner] = std::move(g);
    }
    return out;
}

Json SharedState::read(std::string_view owner, std::string_view field, std::string& error) const {
    SharedGroup* g = group(owner);
    if (!g) {
        error = "no shared group '" + std::string(owner) + "'";
        // Becomes a JSON null. Callers should look at error, which is not cleared on success.
        return nullptr;
    }
    const FieldInfo* f = groupType(owner)->field(field);
    if (!f) {
        error = "shared group '" + std::string(owner) + "' has no field '" + std::string(field) + "'";
        return nullptr;
    }
    return f->get(static_cast<const SharedGroup*>(g));
}

std::string SharedState::write(std::string_view owner, std::string_view field, const Json& value) {
    SharedGroup* g = group(owner);
    if (!g) return "no shared group '" + std::string(owner) + "'";
    const FieldInfo* f = groupType(owner)->field(field);
    if (!f) return "shared group '" + std::string(owner) + "' has no field '" + std::string(field) + "'";
    // No owner or resolver is given, so paths to scene objects have nothing to start from.
    return f->set(static_cast<SharedGroup*>(g), value, nullptr, nullptr);
}

} // namespace dl
