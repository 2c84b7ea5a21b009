/*
 * Relays rewarded-video events through the shared notification center and stores nothing; after a
 * close the event is posted first and the next video requested second.
 */
#include "platform/VideoAdRelay.h"

#include "platform/AdmobHelper.h"

#include "engine/services/NotificationCenter.h"

void VideoAdRelay::rewarded() {
    eng::NotificationCenter::getInstance()->postNotification(kNotifyVideoAdsRewarded);
}

void VideoAdRelay::closed() {
    eng::NotificationCenter::getInstance()->postNotification(kNotifyVideoAdsClosed);
    AdmobHelper::getInstance()->loadRewardAd();
}

void VideoAdRelay::loaded() {
    eng::NotificationCenter::getInstance()->postNotification(kNotifyVideoAdsLoaded);
}
