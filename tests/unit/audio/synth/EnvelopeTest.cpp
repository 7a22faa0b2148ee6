// SPDX-License-Identifier: MIT
#include "audio/synth/Envelope.h"

#include <gtest/gtest.h>

// Checks the time-based shapes of the synth against values worked out by hand: the Adsr envelope,
// the point-to-point Curve and ExpDecay. An Adsr is asked for its level at a time t and a gate,
// the moment the note is let go, and keeps no position between calls. The edge cases matter most:
// early release, zero times, an empty curve and negative time.
TEST(Adsr, LevelFollowsAttackDecaySustainRelease)
{
	// The values are attack time, decay time, sustain level and release time. Length is the gate
	// plus the release: 1 + 0.4 = 1.4.
	const Adsr envelope{0.1f, 0.2f, 0.5f, 0.4f};
	const float gate = 1.f;
	struct Case {
		float t;
		float level;
		const char *why;
	};
	// The decay follows a square: half-way, 0.5 + 0.5 * 0.5 * 0.5 = 0.625. The release is
	// straight: 0.5 * (1 - 0.2 / 0.4) = 0.25.
	const Case cases[] = {
	    {-0.01f, 0.f, "before the note"},
	    {0.f, 0.f, "the attack starts from silence"},
	    {0.05f, 0.5f, "half-way up the attack"},
	    {0.1f, 1.f, "top of the attack"},
	    {0.2f, 0.625f, "half-way down the decay: squared, so past the middle"},
	    {0.3f, 0.5f, "sustain reached"},
	    {0.9f, 0.5f, "held at sustain"},
	    {1.2f, 0.25f, "half-way through the release"},
	    {1.4f, 0.f, "released"},
	    {5.f, 0.f, "long after"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_NEAR(envelope.Level(c.t, gate), c.level, 1e-5f);
	}
	EXPECT_FLOAT_EQ(envelope.Length(gate), 1.4f);
}

TEST(Adsr, ShortGateReleasesFromWhereItWasWithoutAJump)
{
	// Let go during the attack, at 40 % of the way up.
	const Adsr envelope{0.1f, 0.2f, 0.5f, 0.1f};
	const float gate = 0.04f;
	EXPECT_NEAR(envelope.Level(0.0399f, gate), 0.399f, 1e-3f);
	EXPECT_NEAR(envelope.Level(0.0401f, gate), 0.399f, 1e-3f) << "no step at the release";
	// Half of the 0.1 s release has passed, so half of 0.4 is left. The release ends at 0.14 s,
	// hence the exact zero at 0.15.
	EXPECT_NEAR(envelope.Level(0.09f, gate), 0.2f, 1e-3f);
	EXPECT_EQ(envelope.Level(0.15f, gate), 0.f);
}

TEST(Adsr, ZeroTimesAreInstant)
{
	// Dividing by these times would give 0 / 0. The level must be at sustain from t = 0 and
	// already zero at t = gate.
	const Adsr envelope{0.f, 0.f, 0.8f, 0.f};
	EXPECT_FLOAT_EQ(envelope.Level(0.f, 1.f), 0.8f);
	EXPECT_FLOAT_EQ(envelope.Level(0.5f, 1.f), 0.8f);
	EXPECT_EQ(envelope.Level(1.f, 1.f), 0.f);
}

TEST(Curve, InterpolatesBetweenPointsAndHoldsTheEnds)
{
	const Curve curve({{0.5f, 770.f}, {0.f, 960.f}, {1.f, 960.f}});
	struct Case {
		float t;
		float value;
		const char *why;
	};
	const Case cases[] = {
	    {-1.f, 960.f, "before the first point: its value"},
	    {0.f, 960.f, "on a point"},
	    {0.25f, 865.f, "half-way between two points"},
	    {0.5f, 770.f, "points given out of order are sorted"},
	    {0.75f, 865.f, "rising again"},
	    {3.f, 960.f, "after the last point: its value"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_NEAR(curve.At(c.t), c.value, 1e-3f);
	}
	// A curve without points has no end value to hold and gives 0.
	EXPECT_EQ(Curve().At(1.f), 0.f);
}

TEST(ExpDecay, FallsByEToTheMinusOnePerTimeConstant)
{
	EXPECT_FLOAT_EQ(ExpDecay(0.f, 0.2f), 1.f);
	EXPECT_NEAR(ExpDecay(0.2f, 0.2f), 0.36788f, 1e-5f);
	EXPECT_NEAR(ExpDecay(0.4f, 0.2f), 0.13534f, 1e-5f);
	// Time before the start is held at 1; the bare formula would grow to e^5, about 148.
	EXPECT_FLOAT_EQ(ExpDecay(-1.f, 0.2f), 1.f);
	EXPECT_EQ(ExpDecay(0.1f, 0.f), 0.f) << "no time constant: gone at once";
}
