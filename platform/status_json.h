// The status record as JSON, for the page's information panel beside the
// canvas (web/page.js draws it).
#pragma once
#include <string>

#include "platform/status_record.h"

std::string status_json(const StatusRecord& record);
