/*
 * Registers each table class of the student header with TableFactory during static initialisation.
 * The registered name is the class name itself, so renaming a class also changes the name Create
 * accepts.
 */
#include "core/tables/StudentTables.h"

namespace Kestrune {

KR_REGISTER_TABLE(Map_Area);
KR_REGISTER_TABLE(PromoteSuccess_Upgrade_AB);
KR_REGISTER_TABLE(Room_Open_Bubble);
KR_REGISTER_TABLE(School_Marketing);
KR_REGISTER_TABLE(Stage_Info);
KR_REGISTER_TABLE(Student_Category);
KR_REGISTER_TABLE(Student_Feedback);
KR_REGISTER_TABLE(Student_Feedback_Efficiency);
KR_REGISTER_TABLE(Student_Order);
KR_REGISTER_TABLE(Student_Order_Logic);
KR_REGISTER_TABLE(Student_Promote);
KR_REGISTER_TABLE(Student_Recruit);
KR_REGISTER_TABLE(Student_Upgrade_Reward);
KR_REGISTER_TABLE(Sudden_Event);

}  // namespace Kestrune
