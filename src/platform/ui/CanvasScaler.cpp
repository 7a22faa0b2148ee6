// SPDX-License-Identifier: MIT
#include "platform/ui/CanvasScaler.h"

#include "platform/Log.h"

#include <algorithm>
#include <string>

CanvasScaler::CanvasScaler(int windowWidth, int windowHeight)
{
	if(windowWidth <= 0 || windowHeight <= 0)
	{
		Log::Error("canvas scaler given a window of " + std::to_string(windowWidth) + " x " +
		           std::to_string(windowHeight) +
		           " px; using 1280 x 720 until the window reports a real size");
		windowWidth = static_cast<int>(CANVAS_WIDTH);
		windowHeight = static_cast<int>(CANVAS_HEIGHT);
	}
	const glm::vec2 window(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
	// The axis that is shorter for the layout decides the scale, so the whole layout shows
	// and the other axis gains room; text and buttons keep their size relative to it.
	pixelsPerUnit = std::min(window.x / CANVAS_WIDTH, window.y / CANVAS_HEIGHT);
	visibleSize = window / pixelsPerUnit;
}

glm::vec2 CanvasScaler::ToCanvas(glm::vec2 windowPixel) const
{
	return {LeftEdge() + windowPixel.x / pixelsPerUnit, TopEdge() - windowPixel.y / pixelsPerUnit};
}

glm::vec2 CanvasScaler::ToWindow(glm::vec2 canvasPoint) const
{
	return {(canvasPoint.x - LeftEdge()) * pixelsPerUnit, (TopEdge() - canvasPoint.y) * pixelsPerUnit};
}
