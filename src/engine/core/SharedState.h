#pragma once
// Class-level fields that several classes share by name, one group per owning
// class, owned by the running game and kept across scene loads:
//
//   struct HandleArrowShared : dl::SharedGroup { bool start = false; };
//   DL_SHARED_GROUP(HandleArrowShared, "handleArrow") { b.field("start", &HandleArrowShared::start); }
//
//   engine.shared().get<HandleArrowShared>().start = true;
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Reflection.h"

namespace dl {

struct SharedGroup {
    virtual ~SharedGroup() = default;
};

namespace shared_detail {
struct GroupType {
    std::string owner;
    std::type_index type;
    std::unique_ptr<SharedGroup> (*create)();
};
std::vector<GroupType>& groupTypes();
int registerGroup(std::string owner, std::type_index type, std::unique_ptr<SharedGroup> (*create)(),
                  std::function<void(TypeInfo&)> reflect);
template <class G>
struct GroupIndex {
    static inline int value = -1;
};
} // namespace shared_detail

class SharedState {
public:
    SharedState();
    ~SharedState();
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;

    template <class G>
    G& get() {
        int i = shared_detail::GroupIndex<G>::value;
        return static_cast<G&>(*groups_[std::size_t(i)]);
    }

    // By owner name, for scripts, dumps and the developer overlay.
    SharedGroup* group(std::string_view owner) const;
    const TypeInfo* groupType(std::string_view owner) const;
    std::vector<std::string> owners() const;
    // Every group's fields as {OWNER: {FIELD: value}}.
    Json dump() const;
    Json read(std::string_view owner, std::string_view field, std::string& error) const;
    std::string write(std::string_view owner, std::string_view field, const Json& value);

private:
    std::vector<std::unique_ptr<SharedGroup>> groups_;
};

template <class G>
bool registerSharedGroupType(const char* owner, void (*reflect)(TypeBuilder<G, SharedGroup>&)) {
    static_assert(std::is_base_of_v<SharedGroup, G>);
    shared_detail::GroupIndex<G>::value = shared_detail::registerGroup(
        owner, typeid(G), []() -> std::unique_ptr<SharedGroup> { return std::make_unique<G>(); },
        [reflect](TypeInfo& info) {
            TypeBuilder<G, SharedGroup> b(info);
            reflect(b);
        });
    return true;
}

} // namespace dl

#define DL_SHARED_GROUP(Type, owner)                                                                \
    static void dlReflectShared_##Type(::dl::TypeBuilder<Type, ::dl::SharedGroup>& b);             \
    [[maybe_unused]] static const bool dlRegisteredShared_##Type =                                  \
        ::dl::registerSharedGroupType<Type>(owner, &dlReflectShared_##Type);                        \
    static void dlReflectShared_##Type([[maybe_unused]] ::dl::TypeBuilder<Type, ::dl::SharedGroup>& b)
