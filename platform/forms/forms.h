#pragma once

// Everything a screen's header needs.

#include "platform/forms/application.h"
#include "platform/forms/buttons.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/decorations.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entries.h"
#include "platform/forms/events.h"
#include "platform/forms/form.h"
#include "platform/forms/help.h"
#include "platform/forms/menu.h"
#include "platform/forms/picture.h"
#include "platform/forms/printer.h"
#include "platform/forms/ranges.h"
