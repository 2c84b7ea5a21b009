/*
 * Turns requests to show or hide a popup into notifications posted under the given name, for
 * whichever observers registered for it.
 */
#include "popups/PopupManager.h"

void PopupManager::removeListener(eng::Ref* target, const std::string& name) {
    eng::NotificationCenter::getInstance()->removeObserver(target, name);
}

void PopupManager::showPopup(const std::string& name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}

void PopupManager::hidePopup(const std::string& name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}
