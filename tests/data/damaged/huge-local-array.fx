// Made for the damaged-input tests: a local array of 16 million elements.
float4x4 WorldViewProjection;
float4 DiffuseCol;

float4 VS(float4 position : POSITION) : POSITION
{
    return mul(position, WorldViewProjection);
}

float4 PS(float2 uv : TEXCOORD0) : COLOR
{
    float4 big[16777216];
    int i = (int)(uv.x * 16777215.0);
    big[i] = DiffuseCol;
    return big[(int)(uv.y * 16777215.0)];
}

technique T
{
    pass P0
    {
        VertexShader = compile vs_2_0 VS();
        PixelShader = compile ps_2_0 PS();
    }
}
