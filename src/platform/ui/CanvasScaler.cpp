// SPDX-License-Identifier: MIT
#include "platform/ui/CanvasScaler.h"

#include "platform/Log.h"

#include <string>

CanvasScaler::CanvasScaler(int windowWidth, int windowHeight)
{
	if(windowWidth <= 0 || windowHeight <= 0)
	{
		Log::Error("canvas scaler given a window of " + std::to_string(windowWidth) + " x " +
		           std::to_string(windowHeight) + " px; using 1280 x 720 until the window reports a real size");
		windowWidth = static_cast<int>(CANVAS_WIDTH);
		windowHeight = static_cast<int>(CANVAS_HEIGHT);
	}
	this->windowHeight = static_cast<float>(windowHeight);
	// The height decides the scale, so text and buttons keep their size on screen relative
	// to its height whatever the aspect; only the horizontal room changes.
	pixelsPerUnit = this->windowHeight / CANVAS_HEIGHT;
	visibleWidth = static_cast<float>(windowWidth) / pixelsPerUnit;
}

glm::vec2 CanvasScaler::ToCanvas(glm::vec2 windowPixel) const
{
	return {LeftEdge() + windowPixel.x / pixelsPerUnit, (windowHeight - windowPixel.y) / pixelsPerUnit};
}

glm::vec2 CanvasScaler::ToWindow(glm::vec2 canvasPoint) const
{
	return {(canvasPoint.x - LeftEdge()) * pixelsPerUnit, windowHeight - canvasPoint.y * pixelsPerUnit};
}
