// Tests that start from the state of a fresh program.
#pragma once
#include <gtest/gtest.h>
#include "support.h"

class Fresh : public ::testing::Test {
protected:
    void SetUp() override { reset_game_state(); }
};
