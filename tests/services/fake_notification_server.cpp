#include "fake_notification_server.h"
