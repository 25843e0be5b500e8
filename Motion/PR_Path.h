// The two words of a PR path.
#pragma once
