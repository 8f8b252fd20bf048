// A virtual X display for tests that need a real window: Xvfb on the first
// free display number, stopped with the object. xdotool and ImageMagick's
// import then drive and photograph windows on it.
#pragma once

#include <string>

class XvfbDisplay {
public:
	// Starts Xvfb with a screen of w x h x 24; ok() tells whether it runs.
	XvfbDisplay(int w = 640, int h = 480);
	~XvfbDisplay();
	XvfbDisplay(const XvfbDisplay &) = delete;
	XvfbDisplay &operator=(const XvfbDisplay &) = delete;

	bool ok() const { return _pid > 0 && !_name.empty(); }
	// Ends the server now, as a crash of the display would.
	void stop();
	// ":N", for DISPLAY.
	const std::string &name() const { return _name; }

private:
	int _pid = -1;
	std::string _name;
};
