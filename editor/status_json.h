// The status record as JSON, for the page's information panel beside the
// canvas (web/page.js draws it).
#pragma once
#include <string>

#include <vector>

#include "editor/status_record.h"
#include "platform/show.h"

// Also "lines": the panel's lines as the window shows them (panel_lines.h).
std::string status_json(const StatusRecord& record);

// [{"text": ..., "tone": "heading"|"plain"|...}, ...]; a strip also has
// "strip": true and "cells": [[first, count, 0xRRGGBB, its ink], ...].
std::string panel_lines_json(const std::vector<PanelLine>& lines);
