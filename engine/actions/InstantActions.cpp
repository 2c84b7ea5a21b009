/*
 * Applies one immediate change or call to target_ when execute() runs. Arguments are stored by
 * init() beforehand and stay in place afterwards, so the same action can execute again with the
 * same values.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createAutoreleased<CallFunc>(std::move(fn));
}
bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}
void CallFunc::execute() {
    // Calling an empty std::function throws, so an action without a function does nothing.
    if (fn_) {
        fn_();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return createAutoreleased<CallFuncN>(std::move(fn));
}
bool CallFuncN::init(std::function<void(Node*)> fn) {
    fn_ = std::move(fn);
    return true;
}
void CallFuncN::execute() {
    if (fn_) {
        fn_(target_);
    }
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}
bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}
void RemoveSelf::execute() {
    // Removal can stop the node's actions, this one included, so nothing here may use target_
    // afterwards.
    target_->removeFromParentAndCleanup(cleanup_);
}

Show* Show::create() {
    return createAutoreleased<Show>();
}
void Show::execute() {
    target_->setVisible(true);
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}
void Hide::execute() {
    target_->setVisible(false);
}

Place* Place::create(Vec2 position) {
    return createAutoreleased<Place>(position);
}
bool Place::init(Vec2 position) {
    position_ = position;
    return true;
}
void Place::execute() {
    target_->setPosition(position_);
}

} // namespace eng
