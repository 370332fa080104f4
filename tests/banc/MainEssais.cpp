#include "EnvironnementEssai.h"

// The main of every test program: runs the test its first argument names.
int main(int argc, char **argv)
{
    return essai::lancer(argc, argv);
}
