#include "online/mail_sender.h"
