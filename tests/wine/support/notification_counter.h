// Counts the shell notifications that association actions send, in place of
// the real SHChangeNotify (association/shell_notification.h), while an
// object of this class lives: a test of a refusal sees that the shell was
// not told of a change that did not happen.
#pragma once

class NotificationCounter {
 public:
  NotificationCounter();
  ~NotificationCounter();
  NotificationCounter(const NotificationCounter&) = delete;
  NotificationCounter& operator=(const NotificationCounter&) = delete;

  // Notifications sent since this object was made.
  int count() const;
};
