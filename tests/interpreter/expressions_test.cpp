// The expression, assignment and condition grammar of scripts, without a target.
#include <gtest/gtest.h>

#include "commands/expressions.h"
#include "commands/script_vars.h"
#include "fixture.h"
#include "settings/settings.h"

namespace {

using interptest::CleanSystem;

class Expressions : public CleanSystem {};

TEST_F(Expressions, FindVariableTakesPercentAndDecimalDigitsOnly) {
  struct Case {
    const char* name;
    int expected;
  } cases[] = {
      {"%0", 0},   {"%1", 1},    {"%99", 99}, {"%07", 7},   {"%100", -1}, {"%", -1},
      {"%x", -1},  {"%1.5", -1}, {"%-1", -1}, {"%2+%3", -1}, {"1", -1},   {"", -1},
      {"% 1", -1}, {"%99999999999999999999", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(commands::FindVariable(c.name), c.expected) << c.name;
}

TEST_F(Expressions, ComplementBits) {
  EXPECT_EQ(commands::ComplementBits(5, 16), 0xFFFA);
  EXPECT_EQ(commands::ComplementBits(0, 16), 0xFFFF);
  EXPECT_EQ(commands::ComplementBits(0x12, 16), 0xFFED);
  EXPECT_EQ(commands::ComplementBits(0, 4), 0xF);
  EXPECT_EQ(commands::ComplementBits(0x1234, 0), 0);
  EXPECT_EQ(commands::ComplementBits(0x1234, -3), 0);
}

// The assignments run in order: each row sees the variables the rows before it left.
TEST_F(Expressions, AssignmentsInSequence) {
  struct Case {
    const char* statement;
    int result;
    int var;
    std::int32_t value;  // the variable afterwards
  } cases[] = {
      {"%1=5", 0, 1, 5},
      {"%1=%1+1", 0, 1, 6},
      {"%2=%1*10", 0, 2, 0x60},  // 10 is hexadecimal too
      {"%3=7/2", 0, 3, 4},
      {"%3=5/2", 0, 3, 2},
      {"%3=9/4", 0, 3, 2},
      {"%3=B/2", 0, 3, 6},       // 5.5 rounds to the even 6
      {"%3=1/0", -1, 3, 6},      // fails, keeps its value
      {"%4=~0", 0, 4, 0xFFFF},
      {"%1=12", 0, 1, 0x12},
      {"%4=~%1", 0, 4, 0xFFED},
      {"%4=3~0", 0, 4, 0xFFFF},  // the text left of ~ is ignored
      {"%4=XYZ~0", 0, 4, 0xFFFF},
      {"%5=7", 0, 5, 7},
      {"%5=0-1", -1, 5, 7},      // negative values are not stored
      {"%5=-5", -1, 5, 7},
      {"%5=+5", 0, 5, 5},
      {"%5=", 0, 5, 0},          // the empty operand is 0
      {"%6=1+2+3", -1, 6, 0},    // the right operand is never split again
      {"%6=FFFFFF", 0, 6, 0xFFFFFF},
      {"%6=1000000", -1, 6, 0xFFFFFF},  // seven digits
      {"% 7 = 2", 0, 7, 2},      // blanks go first
      {"%7=a", 0, 7, 0xA},       // upper-cased
      {"%8=FFFFFF*80", 0, 8, 0x7FFFFF80},
      {"%8=FFFFFF*100", -1, 8, 0x7FFFFF80},  // beyond 32 bits signed
      {"%8=F0&3C", 0, 8, 0x30},
      {"%8=F0|3C", 0, 8, 0xFC},
      {"%8=%1-2", 0, 8, 0x10},
      {"%9=%100", -1, 9, 0},     // no such variable: an invalid operand
      {"%9=%x", -1, 9, 0},
      {"%9=%", -1, 9, 0},
      {"%9=%1.5", -1, 9, 0},
      {"%9=5", 0, 9, 5},
      {"%9", -1, 9, 5},          // no "="
      {"%100=1", -1, 9, 5},      // neither variable nor SFR
      {"5=1", -1, 9, 5},
      {"%09=6", 0, 9, 6},
  };
  for (const auto& c : cases) {
    std::string s = c.statement;
    EXPECT_EQ(commands::DoAssign(s), c.result) << c.statement;
    EXPECT_EQ(commands::ScriptVars[c.var], c.value) << c.statement;
  }
}

TEST_F(Expressions, AssignAndConditionCleanTheCallersText) {
  std::string s = "% 7 = a b";
  EXPECT_EQ(commands::DoAssign(s), 0);
  EXPECT_EQ(s, "%7=AB");
  EXPECT_EQ(commands::ScriptVars[7], 0xAB);
  std::string c = "%7 > a";
  EXPECT_EQ(commands::EvalCondition(c), 1);
  EXPECT_EQ(c, "%7>A");
}

TEST_F(Expressions, EvalExpressionValues) {
  commands::ScriptVars[1] = 0x20;
  struct Case {
    const char* expr;
    std::int32_t value;
  } cases[] = {
      {"", 0},         {"5", 5},           {"-5", -5},  {"+5", 5},          {"0-1", -1},
      {"%1", 0x20},    {"%1/3", 0xB},      {"3/2", 2},  {"%1*%1", 0x400},   {"XYZ", -1},
      {"1+", 1},       {"0-80000000", -1},  // the right operand has seven digits
      {"0-7FFFFF", -0x7FFFFF},
      // Split at the first operator: the right operand holds the second one
      // and is invalid (split at the last, the "~" would give FFFC).
      {"1+2~3", -1},   {"5-~3", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(commands::EvalExpression(c.expr), c.value) << c.expr;
}

TEST_F(Expressions, Conditions) {
  commands::ScriptVars[1] = 0x12;
  struct Case {
    const char* cond;
    int result;
  } cases[] = {
      {"%1>5", 1},  {"%1<5", 0},    {"%1=12", 1},  {"%1=A", 0},  {"A<%1", 1},   {"12=%1", 1},
      {"%1<=5", -5},  // two-character comparisons do not exist
      {"%1", -1},   {"", -1},       {"5", -1},     {"%1=XYZ", -5}, {"XYZ=1", -3}, {"%x=1", -3},
      {"%100=0", -3}, {"%1=", 0},   {"=", 1},      {"%2=", 1},   {"%1 > 1 1", 1}, {"%1>%2+1", -5},
  };
  for (const auto& c : cases) {
    std::string s = c.cond;
    EXPECT_EQ(commands::EvalCondition(s), c.result) << c.cond;
  }
}

TEST_F(Expressions, SfrOperandsNeedAConnectedTarget) {
  SetSfrs({{"PSW", 0xFF10}, {"ADD", 0xFE00}});
  settings::TargetState = 0;
  EXPECT_EQ(commands::ReadSfrWord("PSW"), -1);
  EXPECT_EQ(commands::EvalExpression("PSW"), -1);
  EXPECT_EQ(commands::EvalExpression("1+PSW"), -1);
  EXPECT_EQ(commands::EvalExpression("psw~0"), 0xFFFF);  // the left of ~ is never read
  std::string left = "PSW=0", right = "0<psw";
  EXPECT_EQ(commands::EvalCondition(left), -2);
  EXPECT_EQ(commands::EvalCondition(right), -4);
  // An SFR named with hexadecimal digits only is read as the SFR.
  std::string hexName = "ADD=ADD";
  EXPECT_EQ(commands::EvalCondition(hexName), -2);
  std::string assign = "%1=PSW";
  commands::ScriptVars[1] = 9;
  EXPECT_EQ(commands::DoAssign(assign), -1);
  EXPECT_EQ(commands::ScriptVars[1], 9);
}

TEST_F(Expressions, VariablesKeepTheirValuesBetweenCalls) {
  std::string a = "%42=99";
  ASSERT_EQ(commands::DoAssign(a), 0);
  std::string c = "%42=99";
  EXPECT_EQ(commands::EvalCondition(c), 1);
  EXPECT_EQ(commands::ScriptVars[42], 0x99);
}

}  // namespace
