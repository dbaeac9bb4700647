// The status record as JSON, for the page's information panel beside the
// canvas (web/page.js draws it).
#pragma once
#include <string>

#include <vector>

#include "editor/status_record.h"
#include "platform/show.h"

// Also "lines", the panel's lines, and "outlines", the drawings over the
// frame ([{"rgb", "alpha", "lines": [[x1, y1, x2, y2], ...]}, ...], each over
// the ones before), as the window is handed them (showing_of).
std::string status_json(const StatusRecord& record, const std::vector<PanelLine>& lines,
                        const std::vector<Outline>& outlines);

// [{"text": ..., "tone": "heading"|"plain"|...}, ...]; a strip also has
// "strip": true and "cells": [[first, count, 0xRRGGBB, its ink], ...].
std::string panel_lines_json(const std::vector<PanelLine>& lines);
