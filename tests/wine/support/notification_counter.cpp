#include "support/notification_counter.h"

#include "association/shell_notification.h"

namespace {

// The hook is a plain function: the count lives here, one counter at a time.
int sent = 0;
void Count() { ++sent; }

}  // namespace

NotificationCounter::NotificationCounter() {
  sent = 0;
  UseShellNotification(Count);
}

NotificationCounter::~NotificationCounter() { UseShellNotification(nullptr); }

int NotificationCounter::count() const { return sent; }
